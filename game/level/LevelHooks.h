#pragma once
// LevelHooks: what the level flow asks of components that live elsewhere
// (the background manager, the achievement rules, the review prompt). Each
// is a small interface that component implements; the flow looks the
// implementer up when it needs it (GameHooks::Find: the implementing class's
// class-wide instance, see game/core/GameHooks.h), and skips the call when
// there is none. So a level plays the same whether or not those components
// are in its scene, and nothing here knows their classes.
//
// Main thread only.
#include <cstdint>

#include "game/core/GameHooks.h"

struct BackgroundInfo;

// The game's background (one for the run): glides to a level's values.
class LevelBackgroundHook {
public:
    virtual ~LevelBackgroundHook() = default;
    // colorUpdateTime: seconds of the colour change.
    virtual void UpdateBackground(const BackgroundInfo& newBG, float colorUpdateTime) = 0;
};

// The achievement rules of the scene.
class LevelAchievementHook {
public:
    virtual ~LevelAchievementHook() = default;
    // Reports the first-try achievement from the game state's counter.
    virtual void UnlockAchievementFirstTry() = 0;
    // Runs the pack and game completion rules.
    virtual void TryUnlockPackAchievements() = 0;
};

// The store review prompt.
class LevelReviewHook {
public:
    virtual ~LevelReviewHook() = default;
    // currentBI: build index of the level about to be loaded. True when the
    // prompt went ahead.
    virtual bool TryShowReviewPrompt(std::int32_t currentBI) = 0;
};

namespace LevelHooks {

// The component answering the hook; null when none.
template <typename Hook>
Hook* Find() {
    return GameHooks::Find<Hook>();
}

}  // namespace LevelHooks
