#pragma once
// StubLevel: a level controller whose flows do nothing, for tests of the
// components that listen to a level (shapes, rectangles, the background):
// they raise its events by hand and give it settings and a background.
// PlayerDied raises playerDied, as a real level does before it revives.
#include <memory>

#include "game/core/BackgroundInfo.h"
#include "game/level/LevelController.h"

class StubLevel final : public LevelController {
    ZARNEL_COMPONENT(StubLevel)
public:
    engine::Routine ReloadLevel() override { co_return; }
    engine::Routine EndLevel() override { co_return; }
    void PlayerDied() override { InvokePlayerDied(); }
    engine::Routine PlayerWon() override { co_return; }
    engine::Routine PlayerSkipped() override { co_return; }

    void SetBackground(std::shared_ptr<BackgroundInfo> info) { BackgroundInfo_ = std::move(info); }

    using LevelController::InvokeFinishedEnd;
    using LevelController::InvokeFinishedLoad;
    using LevelController::InvokeFinishedReload;
    using LevelController::InvokeMiddleReload;
    using LevelController::InvokePlayerDied;
    using LevelController::InvokePlayerWon;
    using LevelController::InvokeStartedEnd;
    using LevelController::InvokeStartedLoad;
    using LevelController::InvokeStartedReload;

protected:
    bool checkWin() override { return false; }
    engine::Routine SetupStart() override { co_return; }
};
