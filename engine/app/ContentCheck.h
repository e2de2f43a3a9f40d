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
// The game adds checks of its own (AddRule) from static initialisers: the
// build's configuration files, what every level scene must hold. They run
// for the shipped build list, after the reader's own, and see every scene
// that read without a fault.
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
    // Reads the build list at `buildList` (a content path) and checks all.
    static ContentCheckReport Run(const std::string& buildList);

    // Adds its faults to `errors`.
    using Rule =
        std::function<void(const std::vector<const ContentTemplate*>& scenes, std::vector<std::string>& errors)>;
    // Static initialisers only (the list is read-only afterwards).
    static void AddRule(Rule rule);
};

}  // namespace engine
