#pragma once
// The HUD pieces that open and close with the level (the pause button, the
// fling counter) share this: the Animator of their own object, taken at
// Awake with an error naming the piece when it is missing, and their
// StartAnim / EndAnim called when the level has finished loading and when
// it starts to end. A listener that outlives its piece does nothing.
// Main thread only.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "game/level/LevelController.h"

// The Animator of `piece`'s object, or an empty ref and the error
// "Error: No animator script attached to <typeName>.".
template <class Piece>
engine::Ref<engine::Animator> TakeEdgeAnimator(Piece& piece, const char* typeName) {
    engine::Ref<engine::Animator> anim = piece.template GetComponent<engine::Animator>();
    if (!anim) engine::Log::Error(std::string("Error: No animator script attached to ") + typeName + ".");
    return anim;
}

// Calls piece.StartAnim() on the level's finishedLoad and piece.EndAnim() on
// its startedEnd; nothing without a level controller.
template <class Piece>
void FollowLevelEdges(Piece& piece) {
    LevelController* level = LevelController::Instance();
    if (!level) return;
    const engine::Ref<Piece> self(piece);
    level->finishedLoad.AddListener(
        [self] {
            if (self) self->StartAnim();
        },
        piece.Id());
    level->startedEnd.AddListener(
        [self] {
            if (self) self->EndAnim();
        },
        piece.Id());
}
