#pragma once
// SceneReference: a scene named by its path in the build list
// ("content/scenes/…json"), authored as that path string. The path is the
// key of cleared levels in the save file; the build index is what scenes are
// compared by and what the save file stores as the current level.
#include <string>

#include "engine/content/Fields.h"

namespace Tolvane::Utils {

struct SceneReference {
    std::string scenePath;

    const std::string& Path() const { return scenePath; }
    operator const std::string&() const { return scenePath; }
    // -1 when the scene is not in the build list (or the reference is empty).
    int BuildIndex() const;
    bool IsEmpty() const { return scenePath.empty(); }

    friend bool operator==(const SceneReference&, const SceneReference&) = default;
};

}  // namespace Tolvane::Utils

template <>
struct engine::FieldCodec<Tolvane::Utils::SceneReference> {
    static std::string Name() { return "scene"; }
    // A path string, or null for none. A path outside the build list is a
    // content error (as soon as a build list is known).
    static void Read(Tolvane::Utils::SceneReference& out, const json& v, LoadContext& ctx);
    static void Copy(const Tolvane::Utils::SceneReference& s, Tolvane::Utils::SceneReference& d, CloneContext&) {
        d = s;
    }
};
