#pragma once
// SlowEndLevel: a level controller for the tests of the way back to the
// menu: its end routine takes half a second of game time and counts the
// ends that ran to their finish in `endsFinished` (class-wide, since the
// level goes with its scene; a case sets it to 0 first). Its other flows do
// nothing.
#include "engine/core/Routine.h"
#include "game/level/LevelController.h"

class SlowEndLevel final : public LevelController {
    ZARNEL_COMPONENT(SlowEndLevel)
public:
    static constexpr float kEndSeconds = 0.5f;
    static inline int endsFinished = 0;

    engine::Routine ReloadLevel() override { co_return; }
    engine::Routine EndLevel() override;
    void PlayerDied() override {}
    engine::Routine PlayerWon() override { co_return; }
    engine::Routine PlayerSkipped() override { co_return; }

protected:
    bool checkWin() override { return false; }
    engine::Routine SetupStart() override { co_return; }
};
