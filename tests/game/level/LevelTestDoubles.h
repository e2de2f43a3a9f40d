#pragma once
// Stand-ins the level tests put into their scenes: a ball that implements
// Player and writes down what the level flow asked of it, a win screen the
// level's onWin calls, and one component that implements every level hook.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/core/BackgroundInfo.h"
#include "game/level/LevelHooks.h"
#include "game/player/Player.h"

class LevelTestBall final : public engine::Component, public Player {
    ZARNEL_COMPONENT(LevelTestBall)
public:
    bool isDead = false;
    std::int32_t numDeaths = 0;
    int revives = 0;
    int trailsDisabled = 0;
    // "block(stop)", "unblock", "revive", "trail off", in order.
    std::vector<std::string> calls;

    // As the ball does: counts, holds itself and tells the level.
    void Die() override;
    // Back at once; released a frame later when asked (the real ball after
    // its start effect).
    engine::Routine Revive(bool unblockMovement) override;
    void BlockMovement(bool stopMovement) override;
    void UnblockMovement(bool stopMovement) override;
    void StopMovement() override {}
    void DisableTrail() override;
    void EnableTrail() override {}
    void DisableTrailEmission() override {}
    void EnableTrailEmission() override {}
    void SetTrailGradient(const engine::Gradient&) override {}
    std::int32_t GetNumberDeaths() const override { return numDeaths; }
    float GetSpeed() const override { return 0.f; }
};

class LevelTestWinScreen final : public engine::Component {
    ZARNEL_COMPONENT(LevelTestWinScreen)
public:
    static inline int shown = 0;
    void Show() { ++shown; }
};

class LevelTestServices final : public engine::Component,
                                public LevelBackgroundHook,
                                public LevelAchievementHook,
                                public LevelReviewHook {
    ZARNEL_COMPONENT(LevelTestServices)
public:
    std::vector<BackgroundInfo> backgrounds;
    std::vector<float> colorTimes;
    int firstTryReports = 0;
    int packChecks = 0;
    std::vector<std::int32_t> reviewIndices;

    void UpdateBackground(const BackgroundInfo& newBG, float colorUpdateTime) override {
        backgrounds.push_back(newBG);
        colorTimes.push_back(colorUpdateTime);
    }
    void UnlockAchievementFirstTry() override { ++firstTryReports; }
    void TryUnlockPackAchievements() override { ++packChecks; }
    bool TryShowReviewPrompt(std::int32_t currentBI) override {
        reviewIndices.push_back(currentBI);
        return false;
    }
};
