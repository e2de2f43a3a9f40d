#pragma once
// ContentCheck: `zarnel --check-content` — every scene of the build list and
// every prefab file under content/prefabs is read and checked exactly as a
// load would check it (fields, types, references, assets), without building
// anything. Each fault is one line "file: object: component: field: why" as
// the content reader words it.
//
// With the shipped build list, prefabs are checked on their own too, since a
// template that no scene places yet (a pooled effect, a level object in the
// making) would otherwise wait for the first scene that uses it to show its
// faults. Another build list (a test's) is checked by its scenes alone.
//
// Rules that reach across files (a menu button naming a level of another
// pack) are added by the game from static initialisers (AddSceneRule): each
// runs on every scene of the build list, after the build list is read, and
// appends its faults in the same form. Rules over the shipped build as a
// whole (its configuration files, what every level must hold) are added the
// same way with AddBuildRule; they run for the shipped build list only,
// after everything else, and see every scene that read without a fault.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class ContentTemplate;

struct ContentCheckReport {
    int scenes = 0;
    int prefabs = 0;
    std::vector<std::string> errors;
};

class ContentCheck {
public:
    // Called with each scene's content path; appends "file: …: why" lines.
    using SceneRule = std::function<void(const std::string& scenePath, std::vector<std::string>& errors)>;
    // Process-wide, like the type registry; add from static initialisers.
    static void AddSceneRule(SceneRule rule);

    // Called once with every scene of the shipped build list that read
    // without a fault.
    using BuildRule =
        std::function<void(const std::vector<const ContentTemplate*>& scenes, std::vector<std::string>& errors)>;
    static void AddBuildRule(BuildRule rule);

    // Reads the build list at `buildList` (a content path) and checks all.
    static ContentCheckReport Run(const std::string& buildList);
};

}  // namespace engine
