#pragma once
// The game state: the player's progress and counters, written to the save
// file at the game controller's save points. Field order is the order of the
// save file's elements.
#include <climits>
#include <cstdint>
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

// A new game is DefaultSaveData(first level); a plain SaveData{} is the
// empty record (current level 0) a caller fills in itself.
struct SaveData {
    std::int32_t currentLevel = 0;
    bool playerHasReviewed = false;
    bool personalizedAds = false;
    AchievementData achievements;
    // pack → scene path → true (a level is present only once cleared)
    std::map<PackName, std::map<std::string, bool>> levelsCleared;

    friend bool operator==(const SaveData&, const SaveData&) = default;
};

// The state of a new game: nothing cleared or counted, the current level
// the caller's first level (its build index; the caller knows the build
// list, the state does not).
inline SaveData DefaultSaveData(std::int32_t firstLevelIndex) {
    SaveData data;
    data.currentLevel = firstLevelIndex;
    return data;
}

// Adds n to a counter, stopping at the largest int32 instead of wrapping
// round to a negative count.
inline void SaturatingAdd(std::int32_t& counter, std::int32_t n) {
    const std::int64_t sum = static_cast<std::int64_t>(counter) + n;
    counter = static_cast<std::int32_t>(sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : sum);
}

}  // namespace Tolvane::Utils
