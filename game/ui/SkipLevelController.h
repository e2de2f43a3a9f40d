#pragma once
// SkipLevelController: the HUD's skip button, a two-click confirmation.
//
// The first click swaps the label to "CONFIRM ? " (fade out, swap, fade in),
// holds it stateWaitTime seconds and swaps back to "SKIP LEVEL"; until that
// swap back (4.75 s with the defaults) a second click skips the level, a
// later one starts a new confirmation. The sequence runs on real time, so
// it also counts while the level is paused or slowed. A skip fires
// onClick, switches the button off for the rest of the scene and runs the
// level controller's skip flow (cleared, next level) as this component's
// routine. Seconds of real time. Main thread only.
#include "engine/content/Fields.h"
#include "engine/content/SceneEvent.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/Label.h"

class SkipLevelController final : public engine::Component {
    ZARNEL_COMPONENT(SkipLevelController)
public:
    static constexpr const char* kIdleText = "SKIP LEVEL";
    static constexpr const char* kConfirmText = "CONFIRM ? ";

    engine::Ref<engine::Label> mainText;
    float stateWaitTime = 4.f;
    engine::Ref<engine::Button> button;
    float animateTime = 0.25f;
    engine::SceneEvent onClick;
    // From the first click until the label has swapped back.
    bool confirmed = false;
    engine::Sequence s;

    void Start() override;

    // What a click on the button does: confirm first, skip second.
    void Clicked();
    void ConfirmChoice();
    void SkipLevel();
};
