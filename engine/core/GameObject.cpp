#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string name_) : name(std::move(name_)) {
    auto t = std::make_unique<Transform>();
    // The raw pointer stays valid because the Transform lives on the heap, even when the component
    // vector grows.
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
}

// Hierarchy links and callbacks are undone by the World before an object is
// freed; by now only memory is left to release.
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::CollectActiveStates(ActiveStates& out) {
    // Depth first, children in order, without a stack of our own.
    out.emplace_back(this, activeInHierarchy());
    for (Transform* child : transform_->children()) child->gameObject().CollectActiveStates(out);
}

void GameObject::ApplyActiveChanges(const ActiveStates& before) {
    World& world = World::Get();
    bool anyOff = false;
    for (auto& [go, was] : before) {
        if (!go->IsAlive()) continue;
        bool now = go->activeInHierarchy();
        if (was == now) continue;
        anyOff |= !now;
        // Index loop: a callback may add components to this object.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component* c = go->components_[i].get();
            if (!c->IsAlive()) continue;
            if (now)
                world.ActivateComponent(*c);
            else
                world.DeactivateComponent(*c);
        }
    }
    // Routines die with their object's activity.
    if (anyOff) world.Routines().StopOwnersThatAreGone();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    World::ActiveStatesLoan before;
    CollectActiveStates(before.list());
    activeSelf_ = active;
    ApplyActiveChanges(before.list());
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    World::Get().OnComponentAdded(*c);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
    if (!type.create) return nullptr;
    auto c = type.create();
    Component* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
}

void GameObject::RemoveComponentNow(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    // Erasing the owning pointer destroys the component at once; no lifecycle callback is made
    // here.
    if (it != components_.end()) components_.erase(it);
}

}  // namespace engine
