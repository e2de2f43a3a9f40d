/*
 * Compares the state of the ball with startedAnimate on each frame and starts or stops a single
 * gesture on the change. Level events only switch canAnimate; the gesture itself starts from
 * Update.
 */
#include "game/ui/TutorialPulsating.h"

#include "game/level/LevelController.h"
#include "game/player/PlayerMovement.h"

ZARNEL_REGISTER(TutorialPulsating, "TutorialPulsating") {
    b.Base<HandTutorial>()
        .Method("PlayAnimation", &TutorialPulsating::PlayAnimation)
        .Method("StopAnimation", &TutorialPulsating::StopAnimation);
}

void TutorialPulsating::Subscribe(LevelController& level) {
    Listen(level, level.finishedLoad, [this] { EnableAnimation(); });
    Listen(level, level.playerWon, [this] { DisableAnimation(); });
    Listen(level, level.startedEnd, [this] { DisableAnimation(); });
}

void TutorialPulsating::Update() {
    if (!canAnimate) return;
    PlayerMovement* movement = LiveMovement();
    if (!movement) return;
    // The comparison is strict, so a ball at exactly kRestSpeed still counts as resting and keeps
    // the gesture.
    if (movement->draggedMin || player->GetSpeed() > kRestSpeed) {
        if (handShown()) {
            StopAnimation();
            ShowHand(false);
            // Cleared so that the branch below can start the gesture again on the next frame at
            // rest.
            startedAnimate = false;
        }
    } else if (!startedAnimate) {
        PlayAnimation();
    }
}

void TutorialPulsating::PlayAnimation() {
    startedAnimate = true;
    s.Kill();
    s = PlayGesture(startPos, endPos, animationTime, false);
}

void TutorialPulsating::StopAnimation() { s.Kill(); }

void TutorialPulsating::DisableAnimation() {
    canAnimate = false;
    StopAnimation();
    ShowHand(false);
}
