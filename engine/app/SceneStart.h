#pragma once
// SceneStart: how a session names and loads the scene it starts in.
//
// A scene is named by its build-list path ("content/scenes/…", the one
// canonical string) or by its build index; `--scene 2` and
// `--scene content/scenes/Level2.json` start the same scene when the build
// list says so. Errors are the content's own messages (file, object, field).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class SceneStart {
public:
    // Reads content/scenes/build.json (again), or the build list at `path`
    // (a content path); the scenes it names are the ones a run may open.
    static bool LoadBuildList(std::string* error);
    static bool LoadBuildList(const std::string& path, std::string* error);
    // The canonical path of `pathOrIndex` (reading the build list first if
    // none is loaded); none (and `error`) when the index is not in the build
    // list or the path is not a canonical content path.
    static std::optional<std::string> Resolve(std::string_view pathOrIndex, std::string* error);
    // Loads the scene at once (single mode); false with the content error.
    static bool LoadNow(const std::string& path, std::string* error);
    static bool IsIndex(std::string_view text);
};

}  // namespace engine
