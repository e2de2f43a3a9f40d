/*
 * Decides each frame, from the drag, speed and position of the ball, which of two hand gestures
 * plays and whether time runs slow. Level events open and close this work through canAnimate,
 * while onMove raises numMoves, which Update only reads. The two started flags keep a gesture from
 * being started again on every frame, and StopAllAnimations clears them so that both can play
 * again.
 */
#include "game/ui/TutorialAccelerating.h"

#include "engine/core/Transform.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerMovement.h"

ZARNEL_REGISTER(TutorialAccelerating, "TutorialAccelerating") {
    b.Base<HandTutorial>()
        .Field("minPosition", &TutorialAccelerating::minPosition)
        .Field("maxPosition", &TutorialAccelerating::maxPosition)
        .Field("startPos2", &TutorialAccelerating::startPos2)
        .Field("endPos2", &TutorialAccelerating::endPos2)
        .Field("animationTime2", &TutorialAccelerating::animationTime2)
        .Method("PlayAnimation", &TutorialAccelerating::PlayAnimation)
        .Method("PlayAnimation2", &TutorialAccelerating::PlayAnimation2)
        .Method("StopAnimation1", &TutorialAccelerating::StopAnimation1)
        .Method("StopAnimation2", &TutorialAccelerating::StopAnimation2)
        .Method("StopAllAnimations", &TutorialAccelerating::StopAllAnimations)
        .Method("ResetValues", &TutorialAccelerating::ResetValues);
}

void TutorialAccelerating::Subscribe(LevelController& level) {
    Listen(level, level.finishedLoad, [this] { EnableAnimation(); });
    Listen(level, level.playerWon, [this] { DisableAnimation(); });
    Listen(level, level.startedEnd, [this] { DisableAnimation(); });
    Listen(level, level.playerDied, [this] { ResetValues(); });
    if (PlayerMovement* movement = LiveMovement()) Listen(*movement, movement->onMove, [this] { IncValues(); });
}

bool TutorialAccelerating::InZone(glm::vec2 p) const {
    // Corners must be ordered on both axes: with a minimum above its maximum no point passes. With
    // the default corners only the point (0, 0) does.
    return p.x >= minPosition.x && p.x <= maxPosition.x && p.y >= minPosition.y && p.y <= maxPosition.y;
}

void TutorialAccelerating::Update() {
    if (!canAnimate) return;
    PlayerMovement* movement = LiveMovement();
    if (!movement) return;
    // With no level controller the check passes and the tutorial runs on as if unpaused.
    if (const LevelController* level = LevelController::Instance(); level && level->isLevelPaused()) return;

    // A drag skips both gestures and leaves the time scales as they are; it only reaches the
    // hiding of the hand at the end.
    if (!movement->draggedMin) {
        if (player->GetSpeed() <= kRestSpeed) {
            if (!startedAnimate1) {
                sequenceSecond.Kill();
                PlayAnimation();
            }
            return;
        }
        const glm::vec3 at = player->transform().position();
        if (!InZone({at.x, at.y})) return;
        // After one fling numMoves is 1, so the zone slows time on each frame but starts the
        // gesture once. The next onMove makes it 2, and the following frame in the zone falls
        // through to normal time and hides the hand.
        if (numMoves != 2) {
            GameController::SetTime(kSlowTimeScale);
            GameController::SetFixedTime(kSlowFixedStep);
            if (!startedAnimate2) {
                sequenceFirst.Kill();
                PlayAnimation2();
            }
            return;
        }
        GameController::ResetTimeScales();
    }
    if (handShown()) StopAllAnimations();
}

void TutorialAccelerating::PlayAnimation() {
    startedAnimate1 = true;
    // Killed before the handle is replaced, because StopAnimation1 can reach only the sequence
    // held here.
    sequenceFirst.Kill();
    sequenceFirst = PlayGesture(startPos, endPos, animationTime, false);
}

void TutorialAccelerating::PlayAnimation2() {
    startedAnimate2 = true;
    sequenceSecond.Kill();
    // Real time: it plays at full speed through the slow motion it explains.
    sequenceSecond = PlayGesture(startPos2, endPos2, animationTime2, true);
}

void TutorialAccelerating::StopAnimation1() { sequenceFirst.Kill(); }
void TutorialAccelerating::StopAnimation2() { sequenceSecond.Kill(); }

void TutorialAccelerating::StopAllAnimations() {
    StopAnimation1();
    StopAnimation2();
    ShowHand(false);
    startedAnimate1 = false;
    startedAnimate2 = false;
}

void TutorialAccelerating::DisableAnimation() {
    // With canAnimate false, Update returns at its first check, so neither gesture starts again
    // after the kills below.
    canAnimate = false;
    StopAnimation1();
    StopAnimation2();
    ShowHand(false);
}

void TutorialAccelerating::ResetValues() {
    numMoves = 0;
    GameController::ResetTimeScales();
}

void TutorialAccelerating::IncValues() { ++numMoves; }
