// The content check's rule for the menu's level and pack buttons: the pack a
// button names must be the pack of the level it opens (and of the level that
// unlocks it), as the level scene's controller states it, or the button
// would read (and show) the wrong cleared flag — a button whose unlocking
// level is looked up in the wrong pack stays locked for good. That the level is in the build list at all is the scene
// reference's own check.
#include <optional>
#include <string>
#include <vector>

#include "engine/app/ContentCheck.h"
#include "engine/content/SceneManager.h"
#include "game/core/GameTypes.h"
#include "game/level/AuthoredLevel.h"

namespace {

using json = nlohmann::json;
using authored::StringField;

// One (scene field, pack field) pair of a button: the level named must be a
// level of the pack named.
void CheckPair(const AuthoredGame& game, const std::string& where, const json& fields, const char* sceneField,
               const char* packField, std::vector<std::string>& errors) {
    const std::string level = StringField(fields, sceneField);
    if (level.empty() || engine::SceneManager::BuildIndexOf(level) < 0) return;
    std::string pack = StringField(fields, packField);
    if (pack.empty()) pack = PackNameToString(PackName::NONE);
    const auto levelIt = game.levels.find(level);
    const std::string at = where + ": " + packField + ": ";
    if (levelIt == game.levels.end())
        errors.push_back(at + sceneField + " " + level + " is not a level (it has no BasicLevelController)");
    else if (levelIt->second.pack != pack)
        errors.push_back(at + pack + ", but " + sceneField + " " + level + " is a level of " + levelIt->second.pack);
}

void CheckLevelButtons(const std::string& scenePath, std::vector<std::string>& errors) {
    const json doc = authored::ReadContentFile(scenePath);
    if (!doc.is_object() || !doc.contains("objects")) return;
    std::optional<AuthoredGame> game;  // read at the first button
    authored::ForEachComponent(doc, [&](const json& object, const json& component) {
        const std::string type = component.value("type", "");
        if ((type != "LevelButton" && type != "LevelMultiButton") || !component.contains("fields")) return;
        const json& fields = component["fields"];
        const std::string where = scenePath + ": " + object.value("name", "GameObject") + ": " + type;
        // A level button reads both its level and the one that unlocks it in
        // `pack`; a pack's first button reads the unlocking level in another.
        const bool multi = type == "LevelMultiButton";
        if (!game) game = AuthoredGame::Read();
        CheckPair(*game, where, fields, "sceneToLoad", multi ? "packToLoad" : "pack", errors);
        CheckPair(*game, where, fields, "sceneToCheck", multi ? "packToCheck" : "pack", errors);
    });
}

[[maybe_unused]] const bool registered = (engine::ContentCheck::AddSceneRule(CheckLevelButtons), true);

}  // namespace
