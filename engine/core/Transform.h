#pragma once
// Transform: position, rotation and scale of a GameObject, and its place in
// the hierarchy.
//
// World units; rotations as quaternions, Euler angles in degrees applied
// z first, then x, then y (so a turn about y mirrors a 2D object, and 2D code
// reads the z angle). Local values are relative to the parent; world values
// combine the whole parent chain. Every GameObject has exactly one Transform,
// its first component.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Transform final : public Component {
public:
    const TypeInfo& Type() const override;
    static const TypeInfo& StaticType();

    // ---- local ----
    glm::vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const glm::vec3& p);
    glm::quat localRotation() const { return localRotation_; }
    void SetLocalRotation(const glm::quat& q);
    glm::vec3 localScale() const { return localScale_; }
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // ---- world ----
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& p);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& q);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    // The world scale as far as a TRS chain can express it.
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    // ---- hierarchy ----
    Transform* parent() const { return parent_; }
    // worldPositionStays keeps the world position, rotation and scale.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(index); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path "a/b/c" of names.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    int GetSiblingIndex() const;

    // Bumped on every change of this transform or an ancestor; lets physics
    // and renderers skip unchanged objects, and keeps the world values below
    // cached until it moves again.
    std::uint32_t version() const { return version_; }

    // Euler angles (degrees, z-x-y order) <-> quaternion.
    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

private:
    friend class GameObject;
    friend class World;
    void MarkChanged();
    void DetachFromParent();
    // The world matrix and rotation, computed at most once per version: the
    // same products the chain would give every time, so cached and fresh
    // values are the same bits.
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;

    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    Transform* parent_ = nullptr;  // the hierarchy is the engine's own bookkeeping
    std::vector<Transform*> children_;
    std::uint32_t version_ = 1;
    // The version the cached values were computed at (0: never).
    mutable std::uint32_t matrixVersion_ = 0;
    mutable std::uint32_t rotationVersion_ = 0;
    mutable glm::mat4 worldMatrix_{1.f};
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
};

}  // namespace engine

// GameObject's hierarchy templates need a complete Transform.
namespace engine {

template <typename T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
}

template <typename T, typename F>
void GameObject::VisitChildren(bool includeInactive, F&& f) const {
    if (!includeInactive && !activeInHierarchy()) return;
    f(*this);
    for (const Transform* child : transform_->children()) child->gameObject().VisitChildren<T>(includeInactive, f);
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitChildren<T>(includeInactive, [&](const GameObject& go) {
        if (!found) found = go.GetComponent<T>();
    });
    return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitChildren<T>(includeInactive, [&](const GameObject& go) {
        for (T* c : go.GetComponents<T>()) out.push_back(c);
    });
    return out;
}

}  // namespace engine
