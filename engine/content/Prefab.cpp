/*
 * Reads prefab files into shared, read-only templates and builds copies of them into the World.
 * AssetTraits::Load is the asset route and turns a failed Read into a content error at the place
 * that named the prefab; Read itself collects messages. A per-session stack of the paths being
 * read stops a prefab that leads back to itself.
 */
#include "engine/content/Prefab.h"

#include <algorithm>

#include "engine/content/SceneLoader.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {
// Prefab assets being read right now, outermost first: naming one of them
// again as an asset is a loop.
struct PrefabsLoading {
    std::vector<std::string> paths;
};
std::vector<std::string>& Loading() { return SessionState::Current().Get<PrefabsLoading>().paths; }
}  // namespace

GameObject* Prefab::Instantiate(Transform* parent) const { return template_->BuildRoot(parent); }

GameObject* Prefab::Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent) const {
    return template_->BuildRoot(position, rotation, parent);
}

std::shared_ptr<Prefab> Prefab::Read(const std::string& path, std::vector<std::string>& errors) {
    auto& loading = Loading();
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        std::string chain;
        // Reading A, which names B, which names A again, gives the chain "A -> B -> A".
        for (const std::string& p : loading) chain += p + " -> ";
        errors.push_back(path + ": prefab names itself as an asset (" + chain + path + ")");
        return nullptr;
    }
    loading.push_back(path);
    std::unique_ptr<ContentTemplate> root;
    try {
        root = SceneLoader::ParsePrefab(path, errors);
    } catch (...) {
        // The path must come off on a throw too, or later reads of it would be refused as loops.
        loading.pop_back();
        throw;
    }
    loading.pop_back();
    if (!root) return nullptr;
    auto prefab = std::make_shared<Prefab>();
    prefab->path_ = path;
    prefab->template_ = std::move(root);
    return prefab;
}

std::shared_ptr<Prefab> AssetTraits<Prefab>::Load(const std::string& path, LoadContext& ctx) {
    std::vector<std::string> errors;
    std::shared_ptr<Prefab> prefab = Prefab::Read(path, errors);
    if (!prefab) {
        std::string message =
            "prefab " + path + " cannot be used: " + (errors.empty() ? "unknown fault" : errors.front());
        // With three errors the message shows the first and "(and 2 more)".
        if (errors.size() > 1) message += " (and " + std::to_string(errors.size() - 1) + " more)";
        ctx.Fail(message);
    }
    return prefab;
}

}  // namespace engine
