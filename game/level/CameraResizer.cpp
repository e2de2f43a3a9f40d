/*
 * Keeps an orthographic camera wide enough for the designed layout and zooms it in and back out
 * when a ball moves. Awake records the authored size, from which Fit derives the fitted one, and
 * Update fits again when the screen's change counter differs. Start subscribes to the balls, whose
 * moves reach ResizeCamera through OnMove. Zooms and refits write the same orthographicSize, so
 * Update and ResizeCamera first kill the tweens under PrefsNames::tweenCamera.
 */
#include "game/level/CameraResizer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/PrefsNames.h"
#include "game/player/PlayerMovement.h"

ZARNEL_REGISTER(Tolvane::Utils::CameraResizer, "CameraResizer") {
    using Tolvane::Utils::CameraResizer;
    b.Field("expectedRatio", &CameraResizer::expectedRatio)
        .Field("zoomInEase", &CameraResizer::zoomInEase)
        .Field("zoomOutEase", &CameraResizer::zoomOutEase);
}

namespace Tolvane::Utils {

namespace {

// The camera's size as a tween value; the tween dies with the camera.
engine::TweenHandle TweenSize(engine::Camera& cam, float end, float seconds) {
    // The lambdas can be called after this function returns, so they hold a Ref and test it at
    // each call instead of keeping the bare reference.
    engine::Ref<engine::Camera> ref(cam);
    return engine::Tween::To<float>([ref] { return ref ? ref->orthographicSize : 0.f; },
                                    [ref](float s) {
                                        if (ref) ref->orthographicSize = s;
                                    },
                                    end, seconds)
        .SetTarget(cam);
}

}  // namespace

float CameraResizer::FittedSize(float authoredSize, glm::vec2 expectedRatio, int screenWidth, int screenHeight) {
    // Written as a negated "greater than" so that a NaN ratio is rejected along with zero and
    // negative ones.
    if (screenWidth <= 0 || screenHeight <= 0 || !(expectedRatio.x > 0.f) || !(expectedRatio.y > 0.f))
        return authoredSize;
    const double designed = static_cast<double>(expectedRatio.x) / expectedRatio.y;
    const double screen = static_cast<double>(screenWidth) / screenHeight;
    // With 9:16 on a 1080 x 2400 screen this is 0.5625 / 0.45 = 1.25, so an authored size of 5
    // becomes 6.25.
    const double r = designed / screen;
    return r > 1.0 ? static_cast<float>(authoredSize * r) : authoredSize;
}

void CameraResizer::Awake() {
    if (CameraResizer* first = instance.Get(); first && first != this) {
        engine::World::Get().Destroy(&gameObject());
        return;
    }
    instance = this;

    cam_ = GetComponent<engine::Camera>();
    if (!cam_) {
        engine::Log::Error("Error: No Camera attached to Camera Resizer Script.");
        return;
    }
    if (!(expectedRatio.x > 0.f) || !(expectedRatio.y > 0.f))
        engine::Log::Error("Error: Camera Resizer's expected ratio must be positive, camera left as authored.");
    // Must be read before Fit overwrites the camera's size. Later fits start from this value
    // again, so repeated window changes do not compound.
    authoredSize_ = cam_->orthographicSize;
    Fit();
}

void CameraResizer::Fit() {
    // Recorded even when there is no camera, and before the layout, so Update compares against the
    // screen state this fit began with.
    screenChanges_ = engine::Screen::sizeChanges();
    engine::Camera* cam = cam_.Get();
    if (!cam) return;
    cam->LayOutForScreen();
    cam->orthographicSize = FittedSize(authoredSize_, expectedRatio, engine::Screen::width(), engine::Screen::height());
    cameraSize_ = cam->orthographicSize;
}

void CameraResizer::Update() {
    if (engine::Screen::sizeChanges() == screenChanges_ || !cam_) return;
    // A zoom under way would return to the old fitted size.
    engine::Tweens::Kill(PrefsNames::tweenCamera);
    Fit();
    refitted.Invoke();
}

void CameraResizer::Start() {
    for (PlayerMovement* ball : engine::World::Get().FindObjectsOfType<PlayerMovement>(true)) {
        const engine::ListenerId id = ball->onMove.AddListener(
            [this, ref = engine::Ref<PlayerMovement>(ball)] {
                if (const PlayerMovement* b = ref.Get()) OnMove(*b);
            },
            Id());
        subscriptions_.push_back({ball, id});
    }
}

void CameraResizer::OnDestroy() {
    // A ball may be gone before this component, so each Ref is resolved again before its listener
    // is removed.
    for (const Subscription& s : subscriptions_)
        if (PlayerMovement* ball = s.ball.Get()) ball->onMove.RemoveListener(s.id);
    subscriptions_.clear();
}

void CameraResizer::OnMove(const PlayerMovement& ball) {
    const PlayerMovSettings& s = ball.Settings();
    if (s.resizeCamera) ResizeCamera(s.resizePercent, s.zoomInSpeed, s.zoomOutSpeed);
}

void CameraResizer::ResizeCamera(float resizePercent, float goToTime, float returnTime) {
    // Killing comes before the size is read below, so the new zoom starts from where the old one
    // stopped. With a fitted size of 10 and 0.8, a fling aims at 8; a second one at that moment
    // aims at 6.4, and both return to 10.
    engine::Tweens::Kill(PrefsNames::tweenCamera);
    engine::Camera* cam = cam_.Get();
    if (!cam) return;
    // A percent that is not a number would leave the camera at NaN for good;
    // read it as "no zoom in".
    const float percent = std::isfinite(resizePercent) ? std::clamp(resizePercent, 0.f, 1.f) : 1.f;
    engine::Sequence::Create()
        .Append(TweenSize(*cam, percent * cam->orthographicSize, goToTime).SetEase(zoomInEase))
        .Append(TweenSize(*cam, cameraSize_, returnTime).SetEase(zoomOutEase))
        .SetId(std::string(PrefsNames::tweenCamera))
        .SetTarget(*cam);
}

}  // namespace Tolvane::Utils
