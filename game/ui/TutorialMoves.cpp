/*
 * Fades a text in and out as level events arrive. StartAnimation gives the alpha to the pulse and
 * EndAnimation gives it to fadeOut_; each stops the other's tween first, so the two do not pull on
 * the alpha together.
 */
#include "game/ui/TutorialMoves.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/UiTweens.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(TutorialMoves, "TutorialMoves") {
    b.Field("textMoves", &TutorialMoves::textMoves)
        .Method("StartAnimation", &TutorialMoves::StartAnimation)
        .Method("EndAnimation", &TutorialMoves::EndAnimation);
}

void TutorialMoves::Start() {
    // Returning here also skips the listeners, so without a text no level event reaches this
    // component.
    if (!textMoves) {
        engine::Log::Error("Error: TutorialMoves on " + gameObject().name + " has no moves text.");
        return;
    }
    textMoves->alpha = 0.f;
    if (LevelController* level = LevelController::Instance()) {
        level->finishedLoad.AddListener([this] { StartAnimation(); }, Id());
        level->playerWon.AddListener([this] { EndAnimation(); }, Id());
        level->startedEnd.AddListener([this] { EndAnimation(); }, Id());
    }
}

void TutorialMoves::OnDestroy() { s.Stop(); }

void TutorialMoves::StartAnimation() {
    if (!textMoves) return;
    fadeOut_.Kill();
    textMoves->gameObject().SetActive(true);
    s.FadeInThenPulse(*textMoves);
}

void TutorialMoves::StartTween() {
    if (textMoves) s.StartPulse(*textMoves);
}

void TutorialMoves::EndAnimation() {
    // The fade-in too: finishing after this, it would start the pulse again.
    s.Stop();
    if (!textMoves) return;
    // Both playerWon and startedEnd lead here, so a second call replaces the fade of the first.
    fadeOut_.Kill();
    fadeOut_ = engine::TweenAlpha(*textMoves, 0.f, kFadeOutSeconds);
}
