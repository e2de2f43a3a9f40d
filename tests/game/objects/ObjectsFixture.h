#pragma once
// Shared set-up of the level-object tests that need a level around them: a
// fresh world, physics and tweens each case, the simulated clock (1/60 s
// frames, 0.02 s physics steps), the null audio backend, a game controller
// in debug mode over a temporary data folder, an audio manager with the
// "wave" loop, and a minimal level controller whose events the tests raise.
// Also a stand-in ball (tag "Player", a body, a circle collider and the
// Player interface) and stand-in achievement rules that write down calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/objects/AirFieldAchievements.h"
#include "game/player/Player.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace objects_test {

class TestLevel final : public LevelController {
    ZARNEL_COMPONENT(TestLevel)
public:
    engine::Routine ReloadLevel() override { co_return; }
    engine::Routine EndLevel() override { co_return; }
    void PlayerDied() override { InvokePlayerDied(); }
    engine::Routine PlayerWon() override { co_return; }
    engine::Routine PlayerSkipped() override { co_return; }
    void RaisePlayerWon() { InvokePlayerWon(); }

protected:
    bool checkWin() override { return false; }
    engine::Routine SetupStart() override { co_return; }
};

// The ball as the objects see it: only the trail's emission is real.
class TestBall final : public engine::Component, public Player {
    ZARNEL_COMPONENT(TestBall)
public:
    bool trailEmitting = true;
    int emissionStops = 0;
    int emissionStarts = 0;

    void Die() override {}
    engine::Routine Revive(bool) override { co_return; }
    void BlockMovement(bool) override {}
    void UnblockMovement(bool) override {}
    void StopMovement() override {}
    void DisableTrail() override {}
    void EnableTrail() override {}
    void DisableTrailEmission() override {
        trailEmitting = false;
        ++emissionStops;
    }
    void EnableTrailEmission() override {
        trailEmitting = true;
        ++emissionStarts;
    }
    void SetTrailGradient(const engine::Gradient&) override {}
    std::int32_t GetNumberDeaths() const override { return 0; }
    float GetSpeed() const override { return 0.f; }
};

class TestAchievements final : public engine::Component, public AirFieldAchievements {
    ZARNEL_COMPONENT(TestAchievements)
public:
    std::vector<std::string> calls;
    void UnlockAchievementWindy() override { calls.emplace_back("Windy"); }
    void UnlockAchievementSpeedIsKey() override { calls.emplace_back("SpeedIsKey"); }
    void UnlockAchievementBeatifulAndDangerous() override { calls.emplace_back("BeatifulAndDangerous"); }
    void UnlockAchievementCantPullMe() override { calls.emplace_back("CantPullMe"); }
};

class LevelObjectsTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override;

    static void Frames(int n);
    // Runs frames until `steps` physics steps have passed.
    static void Steps(int steps);

    // A dynamic ball of radius 0.25 at `position` moving at `velocity`
    // (world units per second): the stand-in ball tagged "Player", or with
    // `plain` an untagged body without the Player interface.
    static engine::GameObject* MakeBall(glm::vec2 position, glm::vec2 velocity, bool plain = false);
    static engine::Rigidbody2D& Body(engine::GameObject* go) { return *go->GetComponent<engine::Rigidbody2D>(); }

    TestLevel* level = nullptr;
    GameController* controller = nullptr;
    AudioManager* audio = nullptr;

private:
    enginetest::TempDataFolder data_{"zarnel-objects"};
};

}  // namespace objects_test
