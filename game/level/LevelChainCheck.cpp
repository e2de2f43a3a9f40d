// The content check's rule for the way through the game: from the game
// controller's `firstLevel`, each level's `sceneToLoad` must lead on level by
// level, visiting every level of the build list exactly once, to the
// controller's `endScene`; and each pack's `levelNumber`s must run 1…n
// without a gap or a repeat. A level left out of the chain is never played,
// a loop never reaches the end scene, and a pack numbered wrongly shows the
// wrong "LEVEL n" — none of which a scene's own check can see. The
// achievement rules' last level of each pack (content/prefabs/
// AchievementRules.json, which every level places) must be that pack's
// last level, or the pack's completion is never reported.
#include "game/level/LevelChainCheck.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/ContentCheck.h"
#include "game/core/GameTypes.h"
#include "game/level/AuthoredLevel.h"

namespace {

// The achievement rules' field naming the last level of `pack`.
std::string LastLevelField(const std::string& pack) {
    if (pack.empty()) return {};
    std::string field = "last";
    field += pack.front();
    for (std::size_t i = 1; i < pack.size(); ++i) field += static_cast<char>(std::tolower(pack[i]));
    return field + "Level";
}

}  // namespace

void CheckLevelChain(const std::string& rulesPrefab, std::vector<std::string>& errors) {
    const std::string& kRulesPrefab = rulesPrefab;
    // The game controller of the persistent prefabs names the ends of the way.
    const AuthoredGame game = AuthoredGame::Read();
    if (game.controllerFile.empty()) return;  // a build without the game (a test's)
    const std::map<std::string, AuthoredLevel>& levels = game.levels;
    if (levels.empty()) return;
    const std::string& first = game.firstLevel;
    const std::string& end = game.endScene;
    const std::string& controllerFile = game.controllerFile;

    const std::string where = controllerFile + ": GameController: ";
    if (!levels.contains(first)) {
        errors.push_back(where + "firstLevel " + (first.empty() ? "(empty)" : first) + " is not a level");
        return;
    }
    std::set<std::string> visited;
    std::string at = first;
    while (at != end) {
        const auto it = levels.find(at);
        if (it == levels.end()) {
            errors.push_back(where + "the way from firstLevel through the levels' sceneToLoad reaches " +
                             (at.empty() ? "an empty sceneToLoad" : at) + ", which is neither a level nor endScene " +
                             end);
            break;
        }
        if (!visited.insert(at).second) {
            errors.push_back(where + "the way from firstLevel through the levels' sceneToLoad comes back to " + at +
                             " and never reaches endScene " + end);
            break;
        }
        at = it->second.next;
    }
    for (const auto& [path, level] : levels)
        if (!visited.contains(path))
            errors.push_back(path + ": BasicLevelController: sceneToLoad: the level lies outside the way from " +
                             first + " to " + end + ": no level leads to it, so it is never played in turn");

    std::map<std::string, std::vector<std::pair<int, std::string>>> packs;
    for (const auto& [path, level] : levels) packs[level.pack].push_back({level.number, path});
    const nlohmann::json rules = authored::FieldsOf(authored::ReadContentFile(kRulesPrefab), "AchievementMananger");
    if (rules.is_object())
        for (PackName p : {PackName::PULSATING, PackName::ACCELERATING, PackName::COLLAPSING, PackName::SHIFTING}) {
            const std::string pack(PackNameToString(p));
            const std::string field = LastLevelField(pack);
            const std::string named = authored::StringField(rules, field);
            if (!packs.contains(pack) && !named.empty())
                errors.push_back(std::string(kRulesPrefab) + ": AchievementMananger: " + field + ": " + named +
                                 ", but the build has no " + pack + " level");
        }
    for (auto& [pack, numbered] : packs) {
        std::sort(numbered.begin(), numbered.end());
        if (rules.is_object() && pack != PackNameToString(PackName::NONE)) {
            const std::string field = LastLevelField(pack);
            const std::string named = authored::StringField(rules, field);
            if (named != numbered.back().second)
                errors.push_back(std::string(kRulesPrefab) + ": AchievementMananger: " + field + ": " +
                                 (named.empty() ? "(none)" : named) + ", but the last " + pack + " level is " +
                                 numbered.back().second + ": the pack's completion would never be reported");
        }
        for (std::size_t i = 0; i < numbered.size(); ++i) {
            const int expected = static_cast<int>(i) + 1;
            if (numbered[i].first == expected) continue;
            errors.push_back(numbered[i].second +
                             ": BasicLevelController: levelNumber: " + std::to_string(numbered[i].first) +
                             " where the " + pack + " levels should run 1 to " + std::to_string(numbered.size()) +
                             " without a gap or a repeat (expected " + std::to_string(expected) + ")");
            break;
        }
    }
}

namespace {
[[maybe_unused]] const bool registered =
    (engine::ContentCheck::AddBuildRule([](const auto&, std::vector<std::string>& errors) {
         CheckLevelChain("content/prefabs/AchievementRules.json", errors);
     }),
     true);
}  // namespace
