#pragma once
// Tween: the one generic tween. Everything that moves over time (transform,
// material, camera, canvas group, label and audio shortcuts) is built on it:
//
//   Tween::To([this] { return alpha; }, [this](float a) { alpha = a; }, 0.f, 0.25f)  // seconds
//       .SetEase(Ease::InOutQuad)
//       .SetTarget(*this);   // dies quietly once this object is destroyed
//
// The value kind comes from the end value: float, glm::vec2, glm::vec3,
// glm::vec4, engine::Color (component-wise) or glm::quat (shortest arc).
// The tween starts playing on its own at the next tween update, after its
// delay; the getter is called once, at that first run, to capture the start
// value (so a value changed between creation and the first run is where the
// tween starts), and the setter is called every update after that.
//
// A module's shortcut sets the target to the object it animates, so a tween
// never writes into a destroyed object:
//   TweenHandle TweenVolume(AudioSource& s, float end, float seconds) {
//       Ref<AudioSource> ref(s);
//       return Tween::To([ref] { return ref ? ref->volume : 0.f; },
//                        [ref](float v) { if (ref) ref->SetVolume(v); }, end, seconds).SetTarget(s);
//   }
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/tween/TweenBinding.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Tween {
public:
    template <typename T>
    static TweenHandle To(std::type_identity_t<std::function<T()>> getter,
                          std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        static_assert(TweenValue<T>::value,
                      "Tween::To animates float, glm::vec2, glm::vec3, glm::vec4, engine::Color or glm::quat: "
                      "give the end value one of those types (1.f, not 1)");
        if constexpr (TweenValue<T>::value) {
            return Create(std::make_unique<FunctionBinding<T>>(std::move(getter), std::move(setter), endValue),
                          duration);
        } else {
            return {};
        }
    }

    // A tween over any binding (for modules whose value needs its own
    // reading or writing). A binding that is not Valid() is refused.
    static TweenHandle Create(std::unique_ptr<TweenBinding> binding, float duration);
};

}  // namespace engine
