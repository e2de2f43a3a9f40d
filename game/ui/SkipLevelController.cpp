/*
 * Asks for a second click before skipping a level. The first click sets confirmed and lets
 * ConfirmChoice run a timed label sequence that clears the flag again; a click while it is set
 * goes to SkipLevel.
 */
#include "game/ui/SkipLevelController.h"

#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(SkipLevelController, "SkipLevelController") {
    b.Field("mainText", &SkipLevelController::mainText)
        .Field("stateWaitTime", &SkipLevelController::stateWaitTime)
        .Field("button", &SkipLevelController::button)
        .Field("animateTime", &SkipLevelController::animateTime)
        .Field("onClick", &SkipLevelController::onClick)
        .Method("ConfirmChoice", &SkipLevelController::ConfirmChoice)
        .Method("SkipLevel", &SkipLevelController::SkipLevel);
}

void SkipLevelController::Start() {
    engine::Button* b = button.Get();
    if (!b) {
        engine::Log::Error("Error: Skip Level Controller has no button.");
        return;
    }
    // The listener keeps a checked reference instead of a raw this, so a click after the
    // controller is gone does nothing.
    const engine::Ref<SkipLevelController> self(*this);
    b->onClick.AddListener(
        [self] {
            if (self) self->Clicked();
        },
        Id());
}

void SkipLevelController::Clicked() {
    if (confirmed) {
        SkipLevel();
        return;
    }
    // The flag is cleared before the last fade-in, so a click can arrive while the old sequence
    // still runs. Killing it keeps two sequences from driving the same label.
    s.Kill();
    confirmed = true;
    ConfirmChoice();
}

void SkipLevelController::ConfirmChoice() {
    engine::Label* text = mainText.Get();
    if (!text) {
        engine::Log::Error("Error: Skip Level Controller has no label.");
        return;
    }
    const engine::Ref<SkipLevelController> self(*this);
    const engine::Ref<engine::Label> label(*text);
    // The second click counts until the second callback, that is for three fades plus the wait:
    // with animateTime 0.2 and stateWaitTime 2, 2.6 seconds after the first click.
    s = engine::Sequence::Create();
    s.Append(engine::TweenAlpha(*text, 0.f, animateTime))
        .AppendCallback([label] {
            if (label) label->SetText(kConfirmText);
        })
        .Append(engine::TweenAlpha(*text, 1.f, animateTime))
        .AppendInterval(stateWaitTime)
        .Append(engine::TweenAlpha(*text, 0.f, animateTime))
        .AppendCallback([label, self] {
            if (label) label->SetText(kIdleText);
            if (self) self->confirmed = false;
        })
        .Append(engine::TweenAlpha(*text, 1.f, animateTime));
    s.SetUpdate(true);
}

void SkipLevelController::SkipLevel() {
    // Stops the pending callbacks from changing the text or the flag. A kill in mid-fade leaves
    // the label partly transparent, hence the alpha of 1 that follows.
    s.Kill();
    if (engine::Label* text = mainText.Get()) text->SetAlpha(1.f);
    onClick.Invoke();
    if (engine::Button* b = button.Get()) b->SetEnabled(false);
    LevelController* level = LevelController::Instance();
    if (!level) {
        engine::Log::Error("Error: Level Controller is Null!");
        return;
    }
    StartRoutine(level->PlayerSkipped());
}
