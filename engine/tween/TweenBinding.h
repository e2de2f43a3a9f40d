#pragma once
// TweenBinding: how a tween reads and writes the value it animates.
//
// Tween::To wraps a getter and a setter in a FunctionBinding<T>; the tween
// core only sees Capture (read the start value, once, at the first run) and
// Apply (write the value at an eased progress k: 0 = start, 1 = end; Back
// and Elastic eases pass k outside 0..1, which extrapolates).
//
// Value kinds: float, glm::vec2, glm::vec3, glm::vec4 and engine::Color move
// component by component; glm::quat turns along the shortest arc (slerp).
#include <cstddef>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <type_traits>

#include "engine/core/BlockPool.h"
#include "engine/core/Color.h"

namespace engine {

template <typename T>
struct TweenValue : std::false_type {};

template <typename T>
struct LerpTweenValue : std::true_type {
    static T At(const T& a, const T& b, float k) { return a + (b - a) * k; }
};
template <>
struct TweenValue<float> : LerpTweenValue<float> {};
template <>
struct TweenValue<glm::vec2> : LerpTweenValue<glm::vec2> {};
template <>
struct TweenValue<glm::vec3> : LerpTweenValue<glm::vec3> {};
template <>
struct TweenValue<glm::vec4> : LerpTweenValue<glm::vec4> {};
template <>
struct TweenValue<Color> : std::true_type {
    static Color At(const Color& a, const Color& b, float k) { return Color::Lerp(a, b, k); }
};
template <>
struct TweenValue<glm::quat> : std::true_type {
    // glm::slerp takes the shorter way round and extrapolates for k
    // outside 0..1; it falls back to a plain mix for nearly equal rotations,
    // hence the normalise.
    static glm::quat At(const glm::quat& a, const glm::quat& b, float k) { return glm::normalize(glm::slerp(a, b, k)); }
};

class TweenBinding {
public:
    virtual ~TweenBinding() = default;
    // Bindings come and go with every tween: their memory is pooled.
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }
    virtual void Capture() = 0;
    virtual void Apply(float k) = 0;
    // False when it could never read or write its value.
    virtual bool Valid() const = 0;
};

template <typename T>
class FunctionBinding final : public TweenBinding {
public:
    FunctionBinding(std::function<T()> getter, std::function<void(T)> setter, T end)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

    bool Valid() const override { return getter_ && setter_; }
    void Capture() override { start_ = getter_(); }
    void Apply(float k) override {
        // The ends are written exactly: a finished tween sits on its end
        // value, a rewound one on its start.
        if (k == 0.f) {
            setter_(start_);
        } else if (k == 1.f) {
            setter_(end_);
        } else {
            setter_(TweenValue<T>::At(start_, end_, k));
        }
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
};

}  // namespace engine
