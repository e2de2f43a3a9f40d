#pragma once
// AuthoredLevel: the levels of the build list as their scene files author
// them, read once for the content check's rules and the tests that walk the
// game: each level's pack, number and successor, and the ends of the way
// (the persistent game controller's first level and end scene). Read from
// the files, not loaded: a level that cannot be loaded is still listed, and
// the scene's own check says why it fails. Reads the current build list and
// persistent prefabs. Main thread only.
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

struct AuthoredLevel {
    int buildIndex = -1;
    std::string pack;  // as authored; a level that names none is "NONE"
    int number = 0;    // levelNumber; 0 when absent or not an integer
    std::string next;  // sceneToLoad
};

struct AuthoredGame {
    std::string controllerFile;  // the persistent prefab holding the GameController; empty: none
    std::string mainMenu, firstLevel, endScene;
    std::map<std::string, AuthoredLevel> levels;  // by scene path

    static AuthoredGame Read();

    // The levels from firstLevel along sceneToLoad, up to (not including)
    // the end scene; it stops before a scene that is not a level or comes
    // round again.
    std::vector<std::string> Way() const;
    // Scene paths of `pack`'s levels, ordered by their number.
    std::vector<std::string> PackLevels(std::string_view pack) const;
};

namespace authored {

// A content file's JSON; null when it cannot be read (its own check says why).
nlohmann::json ReadContentFile(const std::string& path);

// Calls visit(object, component) for each inline component of a scene's
// objects (and a prefab's root object), children included.
template <typename F>
void ForEachComponent(const nlohmann::json& doc, const F& visit) {
    std::vector<const nlohmann::json*> objects;
    if (doc.is_object() && doc.contains("components")) objects.push_back(&doc);
    if (doc.is_object())
        if (const auto it = doc.find("objects"); it != doc.end() && it->is_array())
            for (const nlohmann::json& o : *it) objects.push_back(&o);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const nlohmann::json& object = *objects[i];
        if (!object.is_object()) continue;
        if (const auto it = object.find("components"); it != object.end() && it->is_array())
            for (const nlohmann::json& component : *it)
                if (component.is_object()) visit(object, component);
        if (const auto it = object.find("children"); it != object.end() && it->is_array())
            for (const nlohmann::json& child : *it) objects.push_back(&child);
    }
}

// The fields of the first inline component of `type`; null when there is
// none, an empty object when it authors no fields.
nlohmann::json FieldsOf(const nlohmann::json& doc, std::string_view type);

// A string field's value; empty when absent or not a string.
std::string StringField(const nlohmann::json& fields, std::string_view name);

}  // namespace authored
