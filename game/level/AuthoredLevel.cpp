/*
 * Builds a plain table of levels straight from prefab and scene JSON, without instantiating
 * objects. AuthoredGame::Read looks for one controller component per file through FieldsOf, and a
 * file without it is skipped. Way and PackLevels answer from the map Read filled, so they show the
 * build list as it was at that call.
 */
#include "game/level/AuthoredLevel.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/content/SceneManager.h"
#include "game/core/GameTypes.h"

namespace authored {

using json = nlohmann::json;

json ReadContentFile(const std::string& path) {
    try {
        engine::LoadContext ctx;
        ctx.file = path;
        return engine::AssetCache::ReadJson(path, ctx);
    } catch (const std::exception&) {
        // Null flows on harmlessly: ForEachComponent visits nothing in it, FieldsOf returns null,
        // and Read skips the file.
        return json();
    }
}

json FieldsOf(const json& doc, std::string_view type) {
    json found = nullptr;
    ForEachComponent(doc, [&](const json&, const json& component) {
        // The walk cannot be stopped from here, so once a match is held the later components are
        // passed over.
        if (!found.is_null() || component.value("type", "") != type) return;
        const auto fields = component.find("fields");
        // An empty object rather than null, because Read takes null to mean that the component is
        // absent.
        found = fields != component.end() && fields->is_object() ? *fields : json::object();
    });
    return found;
}

std::string StringField(const json& fields, std::string_view name) {
    if (!fields.is_object()) return {};
    const auto it = fields.find(name);
    return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace authored

AuthoredGame AuthoredGame::Read() {
    using authored::FieldsOf;
    using authored::ReadContentFile;
    using authored::StringField;
    AuthoredGame game;
    for (const std::string& prefab : engine::SceneManager::PersistentPrefabs()) {
        const nlohmann::json fields = FieldsOf(ReadContentFile(prefab), "GameController");
        if (fields.is_null()) continue;
        game.controllerFile = prefab;
        game.mainMenu = StringField(fields, "mainMenu");
        game.firstLevel = StringField(fields, "firstLevel");
        game.endScene = StringField(fields, "endScene");
        // The first prefab with a GameController wins; later ones are not read.
        break;
    }
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const std::string& path = engine::SceneManager::PathOf(i);
        const nlohmann::json fields = FieldsOf(ReadContentFile(path), "BasicLevelController");
        if (fields.is_null()) continue;
        AuthoredLevel level;
        level.buildIndex = i;
        level.pack = StringField(fields, "pack");
        if (level.pack.empty()) level.pack = PackNameToString(PackName::NONE);
        const auto number = fields.find("levelNumber");
        // A number authored as 3.0 or "3" is not a JSON integer and gives 0.
        level.number = number != fields.end() && number->is_number_integer() ? number->get<int>() : 0;
        level.next = StringField(fields, "sceneToLoad");
        game.levels.emplace(path, std::move(level));
    }
    return game;
}

std::vector<std::string> AuthoredGame::Way() const {
    std::vector<std::string> way;
    std::set<std::string> seen;
    // The contains test also guards the at() in the step. A failed insert ends a loop: A to B to A
    // yields A, B.
    for (std::string at = firstLevel; at != endScene && levels.contains(at) && seen.insert(at).second;
         at = levels.at(at).next)
        way.push_back(at);
    return way;
}

std::vector<std::string> AuthoredGame::PackLevels(std::string_view pack) const {
    std::vector<std::pair<int, std::string>> numbered;
    for (const auto& [path, level] : levels)
        if (level.pack == pack) numbered.emplace_back(level.number, path);
    // Pairs compare by number, then path, so levels sharing a number still come in a fixed order.
    std::sort(numbered.begin(), numbered.end());
    std::vector<std::string> paths;
    paths.reserve(numbered.size());
    for (auto& [number, path] : numbered) paths.push_back(std::move(path));
    return paths;
}
