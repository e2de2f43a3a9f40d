#pragma once
// GameObject: a named thing in a scene that owns its components.
//
// The first component is always its Transform. Tags and layers are plain
// data the game reads (layer 0..31 for the physics collision matrix).
// Destroy takes effect at the end of the frame; from the moment it is asked
// for, no lookup and no Ref finds the object.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class Component;
class Transform;
class TypeInfo;

class GameObject final : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }

    bool activeSelf() const { return activeSelf_; }
    // Active itself and every ancestor active.
    bool activeInHierarchy() const;
    // Runs OnEnable/OnDisable (and a first Awake) on every component whose
    // effective state changes, through the whole subtree.
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }

    // The scene this object belongs to (World::kPersistentScene when it
    // survives scene loads).
    int scene() const { return scene_; }

    // ---- components ----
    // Creates the component; its Awake (and OnEnable) run at once when the
    // object is active.
    template <typename T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component of a registered type by name; nullptr when unknown.
    Component* AddComponent(const TypeInfo& type);

    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    // This object or its nearest ancestor that has a T.
    template <typename T>
    T* GetComponentInParent() const;
    // This object or any descendant (depth first).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Attaches an already constructed component (the content loader uses this
    // with deferred awakening; see World::BeginBatch).
    void AttachComponent(std::unique_ptr<Component> component);

private:
    friend class World;
    friend class Transform;
    friend class Component;
    void RemoveComponentNow(Component* c);
    // Active states of this subtree (appended to `out`, depth first), and the
    // enable/disable calls for what a change (SetActive, reparenting) turned
    // on or off. The list is one the World lends (World::ActiveStatesLoan).
    using ActiveStates = std::vector<std::pair<GameObject*, bool>>;
    void CollectActiveStates(ActiveStates& out);
    static void ApplyActiveChanges(const ActiveStates& before);
    template <typename T, typename F>
    void VisitChildren(bool includeInactive, F&& f) const;

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    bool activeSelf_ = true;
    int scene_ = 0;
};

}  // namespace engine

#include "engine/core/Transform.h"

namespace engine {

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

}  // namespace engine
