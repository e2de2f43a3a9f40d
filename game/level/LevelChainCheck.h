#pragma once
// The content check's rule for the way through the game (LevelChainCheck.cpp):
// from the persistent game controller's `firstLevel` the levels' `sceneToLoad`
// visit every level of the build list once and end at its `endScene`; each
// pack's `levelNumber`s run 1…n; `rulesPrefab`'s AchievementMananger names
// each pack's last level (and none for a pack without levels). Reads the
// current build list and persistent prefabs; appends one line per fault.
#include <string>
#include <vector>

void CheckLevelChain(const std::string& rulesPrefab, std::vector<std::string>& errors);
