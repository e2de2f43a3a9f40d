#pragma once
// Prefab: a prefab file loaded as an asset, to be copied into the World at
// run time.
//
// A component holds one as `std::shared_ptr<Prefab>` and authors it by path
// ("content/prefabs/Goal.json"); the .cpp that registers such a field
// includes this header. The file is read and checked once, when first named,
// and shared by every user. A copy's creation calls (Awake, OnEnable) run
// before Instantiate returns, unless an outer World batch is open (then at
// its end); its Starts come before its first Update, as for any new object.
// Positions are world units; rotations quaternions (see Transform).
//
// A prefab may not name itself as an asset, directly or through other
// prefabs: that would be a copy that contains its own maker forever.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/content/ContentTemplate.h"
#include "engine/content/Fields.h"

namespace engine {

class Prefab {
public:
    const std::string& path() const { return path_; }
    // The root's name as authored.
    const std::string& name() const { return template_->objects[template_->roots.front()].name; }

    // A copy with the prefab's own local position, rotation and scale under
    // `parent` (or in the active scene's root).
    GameObject* Instantiate(Transform* parent = nullptr) const;
    // A copy placed at a world position and rotation.
    GameObject* Instantiate(const glm::vec3& position, const glm::quat& rotation, Transform* parent = nullptr) const;

    // Reads a prefab outside the asset cache; nullptr and `errors` on a fault.
    static std::shared_ptr<Prefab> Read(const std::string& path, std::vector<std::string>& errors);

private:
    std::string path_;
    std::shared_ptr<const ContentTemplate> template_;
};

template <>
struct AssetTraits<Prefab> {
    static std::shared_ptr<Prefab> Load(const std::string& path, LoadContext& ctx);
};

// Shorthands in the engine's voice, beside World.h's copy of an object.
inline GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr) { return prefab.Instantiate(parent); }
inline GameObject* Instantiate(const Prefab& prefab, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent = nullptr) {
    return prefab.Instantiate(position, rotation, parent);
}

}  // namespace engine
