/*
 * Reads an authored scene value into a stored path; the build index is not kept but looked up from
 * that path on each call.
 */
#include "game/core/SceneReference.h"

#include "engine/content/SceneManager.h"

namespace Tolvane::Utils {

int SceneReference::BuildIndex() const {
    return scenePath.empty() ? -1 : engine::SceneManager::BuildIndexOf(scenePath);
}

}  // namespace Tolvane::Utils

void engine::FieldCodec<Tolvane::Utils::SceneReference>::Read(Tolvane::Utils::SceneReference& out, const json& v,
                                                              LoadContext& ctx) {
    if (v.is_null()) {
        out.scenePath.clear();
        return;
    }
    if (!v.is_string()) WrongType(ctx, v, "a scene path \"content/scenes/….json\" or null");
    const std::string path = v.get<std::string>();
    // While the build list is empty every path would count as unknown, so it is stored unchecked
    // and BuildIndex can still give -1 for it.
    if (engine::SceneManager::SceneCount() > 0 && engine::SceneManager::BuildIndexOf(path) < 0)
        ctx.Fail("scene \"" + path + "\" is not in the build list");
    out.scenePath = path;
}
