#pragma once
// CameraResizer: fits the scene's orthographic camera to the screen and gives
// each fling its short zoom.
//
// Levels are laid out for a 9:16 portrait screen. On a narrower screen the
// camera's size grows by (9/16) / (screen width / height), so the designed
// width stays in view and the extra height shows above and below; on 9:16 or
// wider the size stays as authored (the walls keep to the designed area
// instead). The fit happens when the component is created, so the walls
// built before the level's first frame follow it, and again in the first
// update after the window changes size: the camera is laid out for the new
// screen, any zoom is dropped, and `refitted` tells the level to move its
// walls in that same frame.
//
// The fling's zoom hangs on the balls' onMove: at its first frame the fitter
// subscribes itself to every ball of the loaded scenes (a scene's ball is
// made with its scene, before any first frame), with itself as the owner,
// and unsubscribes when it is destroyed. A ball made after that frame does
// not zoom this camera. The zoom reads only the camera, so it may start
// before the fling's impulse; each ball's own settings say whether it zooms
// and how.
//
// One fitter per scene: the first created keeps the class-wide `instance`,
// a later one destroys its own object. The instance is a Ref, so it counts as
// none once its scene is gone and the next scene's fitter takes over.
//
// Units: orthographic size is half the visible height in world units;
// zoom times are seconds of game time (the zoom follows the time scale).
// Main thread only.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "engine/render/Camera.h"
#include "engine/tween/Ease.h"

class PlayerMovement;

namespace Tolvane::Utils {

class CameraResizer final : public engine::Component {
    ZARNEL_COMPONENT(CameraResizer)
public:
    static inline engine::SessionRef<CameraResizer> instance;

    // The designed width and height proportion.
    glm::vec2 expectedRatio{9.f, 16.f};
    engine::Ease zoomInEase = engine::Ease::OutQuad;
    engine::Ease zoomOutEase = engine::Ease::Linear;

    // Raised after a refit for a new window size, camera already fitted.
    engine::Event<> refitted;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The fitted size every zoom returns to.
    float cameraSize() const { return cameraSize_; }
    engine::Camera* cam() const { return cam_.Get(); }

    // Zooms to resizePercent (held to 0..1) of the size the camera has now
    // over goToTime seconds, then back to cameraSize() over returnTime. A zoom
    // under way is killed where it stands, so quick flings close in further
    // and the camera still ends at the fitted size.
    void ResizeCamera(float resizePercent, float goToTime, float returnTime);

    // The fitted size for an authored size on a screen (pixels), the rule
    // above; the authored size itself for a degenerate ratio or screen.
    static float FittedSize(float authoredSize, glm::vec2 expectedRatio, int screenWidth, int screenHeight);

private:
    // Lays the camera out for the screen as it is and fits its size.
    void Fit();
    // A fling of `ball`: its settings' zoom, when they ask for one.
    void OnMove(const PlayerMovement& ball);

    struct Subscription {
        engine::Ref<PlayerMovement> ball;
        engine::ListenerId id;
    };
    std::vector<Subscription> subscriptions_;
    engine::Ref<engine::Camera> cam_;
    float cameraSize_ = 0.f;
    float authoredSize_ = 0.f;
    int screenChanges_ = 0;
};

}  // namespace Tolvane::Utils
