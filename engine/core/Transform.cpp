/*
 * Keeps local position, rotation and scale as the stored truth and derives world values from the
 * parent chain. Setters write the local value and call MarkChanged, which bumps the version here
 * and through the whole subtree; WorldMatrix and WorldRotation recompute only when the version
 * they were cached at differs. World setters convert back through the parent's values first. Code
 * that writes a local field directly must call MarkChanged afterwards, or stale world values are
 * served.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {

const TypeInfo& Transform::StaticType() {
    static const TypeInfo& info = []() -> const TypeInfo& {
        TypeInfo& t = Registry::Get().Add("Transform");
        t.isComponent = true;
        return t;
    }();
    return info;
}
const TypeInfo& Transform::Type() const { return StaticType(); }
namespace {
[[maybe_unused]] const bool kRegistered = (Transform::StaticType(), true);

float NormalizeDegrees(float d) {
    d = std::fmod(d, 360.f);
    if (d < 0.f) d += 360.f;
    // fmod can hand back 360 after the addition for tiny negatives.
    if (d >= 360.f) d -= 360.f;
    return d;
}
}  // namespace

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;  // z first, then x, then y
}

// The x result lies within 90 degrees of zero before wrapping, so angles may not come back as
// given: (100, 0, 0) returns as about (80, 180, 180), the same rotation.
glm::vec3 Transform::ToEuler(const glm::quat& q) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; R = Ry * Rx * Rz gives R(1,2) = -sin x.
    const float m12 = m[2][1];
    // Rounding can push the entry slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-m12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Near x = 90 or -90, y and z turn about the same axis and only their combination can be read:
    // (90, 50, 20) comes back as about (90, 30, 0).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);  // R(0,2), R(2,2)
        z = std::atan2(m[0][1], m[1][1]);  // R(1,0), R(1,1)
    } else {
        // Gimbal lock: put the whole turn into y.
        y = std::atan2(-m[0][2], m[0][0]);  // -R(2,0), R(0,0)
        z = 0.f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {NormalizeDegrees(d.x), NormalizeDegrees(d.y), NormalizeDegrees(d.z)};
}

void Transform::MarkChanged() {
    // 0 stands for "never computed" in the caches.
    if (++version_ == 0) version_ = 1;
    // The children's world values include this transform, so their versions must move as well:
    // each cache compares only its own transform's version.
    for (Transform* c : children_) c->MarkChanged();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkChanged();
}
glm::vec3 Transform::localEulerAngles() const { return ToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

const glm::mat4& Transform::WorldMatrix() const {
    if (matrixVersion_ != version_) {
        // Read right to left: scale, then rotation, then translation. The parent's matrix comes
        // last and refreshes its own ancestors on the way.
        const glm::mat4 local = glm::translate(glm::mat4(1.f), localPosition_) * glm::mat4_cast(localRotation_) *
                                glm::scale(glm::mat4(1.f), localScale_);
        worldMatrix_ = parent_ ? parent_->WorldMatrix() * local : local;
        matrixVersion_ = version_;
    }
    return worldMatrix_;
}

const glm::quat& Transform::WorldRotation() const {
    if (rotationVersion_ != version_) {
        worldRotation_ = parent_ ? parent_->WorldRotation() * localRotation_ : localRotation_;
        rotationVersion_ = version_;
    }
    return worldRotation_;
}

glm::mat4 Transform::localToWorldMatrix() const { return WorldMatrix(); }
glm::mat4 Transform::worldToLocalMatrix() const { return glm::inverse(WorldMatrix()); }

glm::vec3 Transform::position() const {
    return parent_ ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition_, 1.f)) : localPosition_;
}
void Transform::SetPosition(const glm::vec3& p) {
    localPosition_ = parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.f)) : p;
    MarkChanged();
}
glm::quat Transform::rotation() const { return WorldRotation(); }
void Transform::SetRotation(const glm::quat& q) {
    // World rotation is parent times local, so the inverse goes on the left. Normalizing keeps
    // rounding error from building up.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    MarkChanged();
}
glm::vec3 Transform::eulerAngles() const { return ToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }
glm::vec3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }
glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(WorldMatrix() * glm::vec4(local, 1.f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.f));
}
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    // The world values no longer include the old parent.
    MarkChanged();
}

// Order matters: active states and world values are read while the old parent still counts, and
// ApplyActiveChanges runs last, once the links, scene and local values are final. A null parent
// makes this a root and leaves its scene as it was.
void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(*this))) return;  // would make a loop
    World::ActiveStatesLoan before;
    gameObject().CollectActiveStates(before.list());
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    DetachFromParent();
    if (parent) {
        parent_ = parent;
        parent->children_.push_back(this);
        // A child belongs to its parent's scene.
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject().scene_ = parent->gameObject().scene_;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // The new local scale is the old world scale divided by the new parent's: 6 under a parent
        // of 2 gives 3. On an axis where the parent's scale is 0, the world value is stored
        // undivided.
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.f);
        auto div = [](float a, float b) { return b == 0.f ? a : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // localScale_ was written directly, and without worldPositionStays no setter ran at all, so
    // the version must move here.
    MarkChanged();
    GameObject::ApplyActiveChanges(before.list());
}

// Walks one name per turn and takes the first living child that matches. An empty path returns
// this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_)
            if (c->gameObject().name == head && c->gameObject().IsAlive()) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// True for the transform itself too. SetParent relies on this upward walk to refuse a parent from
// its own subtree.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

}  // namespace engine
