#pragma once
// PropertyBinders: the animatable properties, by the name clips author
// ("localPosition.x", "active", "alpha", …).
//
// A binder turns (an object reached by path from the animator) into an
// accessor: a weak handle to one component and a getter/setter pair of
// plain function pointers, so the animator's per-frame work neither
// allocates nor holds raw pointers across frames. Binding (the factory
// call) happens when an animator first meets a controller, never per frame.
//
// The engine registers the transform properties and the active flag; other
// modules (UI rects, canvas groups, images, labels) register theirs by name
// at start-up:
//   PropertyBinders::Register("alpha", {[](GameObject& go) {
//       return PropertyAccessor::For<CanvasGroup>(go.GetComponent<CanvasGroup>(),
//           [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
//   }});
// Values are floats; a discrete property (the active flag) is evaluated as
// a step curve and read as "on" when >= 0.5.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;

struct PropertyAccessor {
    Ref<Component> target;
    float (*get)(Component&) = nullptr;
    void (*set)(Component&, float) = nullptr;

    explicit operator bool() const { return get && set && target; }

    // An accessor for a component of type T; empty when `component` is null.
    // The lambdas must be captureless (they become function pointers).
    template <typename T, typename G, typename S>
    static PropertyAccessor For(T* component, G getter, S setter) {
        PropertyAccessor a;
        if (!component) return a;
        a.target = Ref<Component>(static_cast<Component*>(component));
        static_assert(std::is_empty_v<G> && std::is_empty_v<S>, "getter and setter must be captureless lambdas");
        (void)getter;
        (void)setter;
        a.get = [](Component& c) -> float { return G{}(static_cast<T&>(c)); };
        a.set = [](Component& c, float v) { S{}(static_cast<T&>(c), v); };
        return a;
    }
};

struct PropertyBinder {
    // Builds the accessor for the object a curve names; an empty accessor
    // when the object lacks what the property needs (the animator logs it).
    std::function<PropertyAccessor(GameObject&)> bind;
    bool discrete = false;
};

class PropertyBinders {
public:
    // A second registration of a name replaces the first (a module may
    // refine an engine property); names are what clips author.
    static void Register(std::string name, PropertyBinder binder);
    static const PropertyBinder* Find(std::string_view name);
    // "a, b, c" for content error messages.
    static std::string Names();

private:
    static std::map<std::string, PropertyBinder, std::less<>>& Table();
};

}  // namespace engine
