/*
 * Keeps the table from property name to binder and fills it with the Transform's position, scale
 * and angle axes and the object's active flag. Each binder makes an accessor whose getter and
 * setter work on the Transform as it is at the time of the call. Register and Find both go through
 * Table, which builds the engine's entries on first use.
 */
#include "engine/anim/PropertyBinders.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Transform axis properties: one getter/setter pair per (vector, axis).
template <int Axis>
PropertyAccessor PositionAxis(GameObject& go) {
    return PropertyAccessor::For<Transform>(
        &go.transform(), [](Transform& t) { return t.localPosition()[Axis]; },
        [](Transform& t, float v) {
            // The whole vector is read, changed on one axis and written back, so curves on x and y
            // of the same object do not undo each other.
            glm::vec3 p = t.localPosition();
            p[Axis] = v;
            t.SetLocalPosition(p);
        });
}

template <int Axis>
PropertyAccessor ScaleAxis(GameObject& go) {
    return PropertyAccessor::For<Transform>(
        &go.transform(), [](Transform& t) { return t.localScale()[Axis]; },
        [](Transform& t, float v) {
            glm::vec3 s = t.localScale();
            s[Axis] = v;
            t.SetLocalScale(s);
        });
}

// Degrees; the other two angles are read back through the quaternion, which
// is exact for the 2D case (x = y = 0) this game animates.
template <int Axis>
PropertyAccessor EulerAxis(GameObject& go) {
    return PropertyAccessor::For<Transform>(
        &go.transform(), [](Transform& t) { return t.localEulerAngles()[Axis]; },
        [](Transform& t, float v) {
            glm::vec3 e = t.localEulerAngles();
            e[Axis] = v;
            t.SetLocalEulerAngles(e);
        });
}

PropertyAccessor ActiveFlag(GameObject& go) {
    // Bound through the Transform: the flag belongs to the object, and the
    // Transform lives exactly as long as it does.
    return PropertyAccessor::For<Transform>(
        &go.transform(), [](Transform& t) { return t.gameObject().activeSelf() ? 1.f : 0.f; },
        [](Transform& t, float v) { t.gameObject().SetActive(v >= 0.5f); });
}

void RegisterEngineProperties(std::map<std::string, PropertyBinder, std::less<>>& table) {
    table["localPosition.x"] = {&PositionAxis<0>, false};
    table["localPosition.y"] = {&PositionAxis<1>, false};
    table["localPosition.z"] = {&PositionAxis<2>, false};
    table["localScale.x"] = {&ScaleAxis<0>, false};
    table["localScale.y"] = {&ScaleAxis<1>, false};
    table["localScale.z"] = {&ScaleAxis<2>, false};
    table["localEulerAngles.x"] = {&EulerAxis<0>, false};
    table["localEulerAngles.y"] = {&EulerAxis<1>, false};
    table["localEulerAngles.z"] = {&EulerAxis<2>, false};
    // Discrete, unlike the axes above. The setter's cut-off is inclusive: 0.5 switches the object
    // on, 0.49 off.
    table["active"] = {&ActiveFlag, true};
}

}  // namespace

std::map<std::string, PropertyBinder, std::less<>>& PropertyBinders::Table() {
    // A function-local static, so a Register call made during another file's static initialisation
    // still finds the engine's entries in place and can replace them.
    static std::map<std::string, PropertyBinder, std::less<>> table = [] {
        std::map<std::string, PropertyBinder, std::less<>> t;
        RegisterEngineProperties(t);
        return t;
    }();
    return table;
}

void PropertyBinders::Register(std::string name, PropertyBinder binder) {
    Table()[std::move(name)] = std::move(binder);
}

const PropertyBinder* PropertyBinders::Find(std::string_view name) {
    auto& t = Table();
    auto it = t.find(name);
    // Map nodes do not move, so the pointer stays good while other names are added; registering
    // the same name again changes the binder it points to.
    return it == t.end() ? nullptr : &it->second;
}

std::string PropertyBinders::Names() {
    std::string out;
    for (const auto& [name, binder] : Table()) out += (out.empty() ? "" : ", ") + name;
    return out;
}

}  // namespace engine
