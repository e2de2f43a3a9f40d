#pragma once
// The game state: the player's progress and counters, written to the save
// file at the game controller's save points. Field order is the order of the
// save file's elements.
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "game/core/GameTypes.h"

namespace Tolvane::Utils {

struct AchievementData {
    std::int32_t numberOfDeaths = 0;
    std::int32_t numberOfBounces = 0;
    std::int32_t numberOfImpulses = 0;
    std::int32_t numberPushSpeedPad = 0;
    std::int32_t numberPushBlackHole = 0;
    std::int32_t numberColorShifts = 0;
    std::int32_t numberOfFirstTryClears = 0;
    bool completedPulsating = false;
    bool completedAccelerating = false;
    bool completedShifting = false;
    bool completedCollapsing = false;
    bool completedGame = false;

    friend bool operator==(const AchievementData&, const AchievementData&) = default;
};

struct SaveData {
    // A new state starts at the first level: the game controller tells which
    // build index that is (before it exists, 0).
    static inline std::function<std::int32_t()> firstLevelBuildIndex;

    SaveData() : currentLevel(firstLevelBuildIndex ? firstLevelBuildIndex() : 0) {}

    std::int32_t currentLevel;
    bool playerHasReviewed = false;
    bool personalizedAds = false;
    AchievementData achievements;
    // pack → scene path → true (a level is present only once cleared)
    std::map<PackName, std::map<std::string, bool>> levelsCleared;

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

// Adds n to a counter, stopping at the largest int32 instead of wrapping
// round to a negative count.
inline void SaturatingAdd(std::int32_t& counter, std::int32_t n) {
    const std::int64_t sum = static_cast<std::int64_t>(counter) + n;
    counter = static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

}  // namespace Tolvane::Utils
