// The content check's rule for the menu's level and pack buttons: the pack a
// button names must be the pack of the level it opens (and of the level that
// unlocks it), as the level scene's controller states it, or the button
// would read (and show) the wrong cleared flag — a button whose unlocking
// level is looked up in the wrong pack stays locked for good. That the level is in the build list at all is the scene
// reference's own check.
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/ContentCheck.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/content/SceneManager.h"
#include "game/core/GameTypes.h"

namespace {

using json = nlohmann::json;

// Calls `visit(object, component)` for every inline component of a scene
// file's objects and their children.
template <typename F>
void ForEachComponent(const json& objects, const F& visit) {
    if (!objects.is_array()) return;
    for (const json& object : objects) {
        if (!object.is_object()) continue;
        if (const auto it = object.find("components"); it != object.end() && it->is_array())
            for (const json& component : *it)
                if (component.is_object()) visit(object, component);
        if (const auto it = object.find("children"); it != object.end()) ForEachComponent(*it, visit);
    }
}

std::string StringField(const json& fields, std::string_view name) {
    const auto it = fields.find(name);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json ReadScene(const std::string& path) {
    try {
        engine::LoadContext ctx;
        ctx.file = path;
        return engine::AssetCache::ReadJson(path, ctx);
    } catch (const std::exception&) {
        return json();  // the scene's own check reports why it cannot be read
    }
}

// The pack named by the level controller of the scene at `path`; "" when it
// names none (not a level).
std::string PackOfLevel(const std::string& path) {
    const json doc = ReadScene(path);
    std::string pack;
    if (!doc.is_object() || !doc.contains("objects")) return pack;
    ForEachComponent(doc["objects"], [&](const json&, const json& component) {
        if (component.value("type", "") != "BasicLevelController" || !component.contains("fields")) return;
        pack = StringField(component["fields"], "pack");
        if (pack.empty()) pack = PackNameToString(PackName::NONE);
    });
    return pack;
}

// One (scene field, pack field) pair of a button: the level named must be a
// level of the pack named.
void CheckPair(const std::string& where, const json& fields, const char* sceneField, const char* packField,
               std::vector<std::string>& errors) {
    const std::string level = StringField(fields, sceneField);
    if (level.empty() || engine::SceneManager::BuildIndexOf(level) < 0) return;
    std::string pack = StringField(fields, packField);
    if (pack.empty()) pack = PackNameToString(PackName::NONE);
    const std::string levelPack = PackOfLevel(level);
    const std::string at = where + ": " + packField + ": ";
    if (levelPack.empty())
        errors.push_back(at + sceneField + " " + level + " is not a level (it has no BasicLevelController)");
    else if (levelPack != pack)
        errors.push_back(at + pack + ", but " + sceneField + " " + level + " is a level of " + levelPack);
}

void CheckLevelButtons(const std::string& scenePath, std::vector<std::string>& errors) {
    const json doc = ReadScene(scenePath);
    if (!doc.is_object() || !doc.contains("objects")) return;
    ForEachComponent(doc["objects"], [&](const json& object, const json& component) {
        const std::string type = component.value("type", "");
        if ((type != "LevelButton" && type != "LevelMultiButton") || !component.contains("fields")) return;
        const json& fields = component["fields"];
        const std::string where = scenePath + ": " + object.value("name", "GameObject") + ": " + type;
        // A level button reads both its level and the one that unlocks it in
        // `pack`; a pack's first button reads the unlocking level in another.
        const bool multi = type == "LevelMultiButton";
        CheckPair(where, fields, "sceneToLoad", multi ? "packToLoad" : "pack", errors);
        CheckPair(where, fields, "sceneToCheck", multi ? "packToCheck" : "pack", errors);
    });
}

[[maybe_unused]] const bool registered = (engine::ContentCheck::AddSceneRule(CheckLevelButtons), true);

}  // namespace
