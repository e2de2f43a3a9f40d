#pragma once
// SceneLoader: scene and prefab files in, objects in the World out.
//
// Everything is read and checked before anything is built: the JSON, every
// object and prefab instance, every component and field, and every
// reference. A file with any content error builds nothing; `errors` then
// holds one message per fault found (at least the first of each field),
// each starting with its location ("file, object 'id', component Type,
// field name: …"). The check builds each component once, detached, to read
// its fields into: a refused file runs the components' constructors and
// destructors and no other component code. The file format is in
// docs/content.md; scene switching lives in SceneManager.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentTemplate.h"

namespace engine {

class SceneLoader {
public:
    // A content file with more faults than this reports the first ones and a
    // note that more exist.
    static constexpr std::size_t kMaxErrors = 100;
    // Child objects nest at most this deep, prefab instances inside prefabs
    // at most this deep (deeper is surely a mistake, and the reader recurses).
    static constexpr int kMaxObjectDepth = 64;
    static constexpr int kMaxPrefabDepth = 16;

    // A scene file {"objects": [...]}; nullptr on any fault.
    static std::unique_ptr<ContentTemplate> ParseScene(const std::string& path, std::vector<std::string>& errors);
    // A prefab file: one object (which may itself be a prefab instance).
    static std::unique_ptr<ContentTemplate> ParsePrefab(const std::string& path, std::vector<std::string>& errors);
    // Every fault of a scene file; empty when it would load.
    static std::vector<std::string> Check(const std::string& path);

    // Builds a checked scene into the active scene, in one batch: every
    // Awake and OnEnable of the build runs before this returns (unless an
    // outer batch is open), and none of its Starts.
    static void Build(const ContentTemplate& scene) { scene.Build(); }
};

}  // namespace engine
