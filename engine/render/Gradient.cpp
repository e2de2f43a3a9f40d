/*
 * Turns a parameter t into a colour or a number by blending between timed keys. Both Evaluate
 * methods go through the one Sample template, which takes the key list, a fallback for an empty
 * list and a lambda that picks the value out of a key. A gradient samples its colour keys and
 * alpha keys separately, so the two lists may differ in length and times.
 */
#include "engine/render/Gradient.h"

namespace engine {

ZARNEL_REGISTER(GradientColorKey, "GradientColorKey") {
    b.Field("color", &GradientColorKey::color).Field("time", &GradientColorKey::time);
}
ZARNEL_REGISTER(GradientAlphaKey, "GradientAlphaKey") {
    b.Field("alpha", &GradientAlphaKey::alpha).Field("time", &GradientAlphaKey::time);
}
ZARNEL_REGISTER(Gradient, "Gradient") {
    b.Field("colorKeys", &Gradient::colorKeys).Field("alphaKeys", &Gradient::alphaKeys);
}
ZARNEL_REGISTER(CurveKey, "CurveKey") { b.Field("time", &CurveKey::time).Field("value", &CurveKey::value); }
ZARNEL_REGISTER(Curve, "Curve") { b.Field("keys", &Curve::keys); }

namespace {
// Linear interpolation between the keys around t; `get` reads a key's value.
template <typename Key, typename V, typename Get>
V Sample(const std::vector<Key>& keys, float t, V fallback, Get get) {
    if (keys.empty()) return fallback;
    const Key* below = nullptr;
    const Key* above = nullptr;
    for (const Key& k : keys) {
        // On equal times `below` takes the last key and `above` the first, which allows hard
        // steps. With keys at 0, 0.5 (A), 0.5 (B) and 1, t = 0.4 blends towards A, t = 0.5 gives B
        // and t = 0.6 blends away from B.
        if (k.time <= t && (!below || k.time >= below->time)) below = &k;
        if (k.time >= t && (!above || k.time < above->time)) above = &k;
    }
    // A NaN time (or NaN key times) compares false with every key: there is
    // no neighbour at all, and the first key is as good an answer as any.
    if (!below && !above) return get(keys.front());
    if (!below) return get(*above);
    if (!above) return get(*below);
    // Here t sits exactly on a key; returning now also keeps the division below from being by
    // zero.
    if (above->time <= below->time) return get(*below);
    // For values 2 at time 0.2 and 6 at time 0.6, t = 0.3 gives f = 0.25 and a result of 3.
    const float f = (t - below->time) / (above->time - below->time);
    return get(*below) + (get(*above) - get(*below)) * f;
}
}  // namespace

Color Gradient::Evaluate(float t) const {
    const glm::vec3 rgb = Sample(colorKeys, t, glm::vec3(1.f),
                                 [](const GradientColorKey& k) { return glm::vec3(k.color.r, k.color.g, k.color.b); });
    const float a = Sample(alphaKeys, t, 1.f, [](const GradientAlphaKey& k) { return k.alpha; });
    return {rgb.x, rgb.y, rgb.z, a};
}

Gradient Gradient::Between(const Color& a, const Color& b) {
    Gradient g;
    // Evaluate takes only rgb from colour keys, so their alpha is fixed at 1 and the real alphas
    // go into alphaKeys.
    g.colorKeys = {{a.WithAlpha(1.f), 0.f}, {b.WithAlpha(1.f), 1.f}};
    g.alphaKeys = {{a.a, 0.f}, {b.a, 1.f}};
    return g;
}

// Keys are compared by position in the lists, so two gradients that evaluate alike can still be
// unequal when their keys are stored in a different order.
bool operator==(const Gradient& a, const Gradient& b) {
    if (a.colorKeys.size() != b.colorKeys.size() || a.alphaKeys.size() != b.alphaKeys.size()) return false;
    for (std::size_t i = 0; i < a.colorKeys.size(); ++i)
        if (a.colorKeys[i].color != b.colorKeys[i].color || a.colorKeys[i].time != b.colorKeys[i].time) return false;
    for (std::size_t i = 0; i < a.alphaKeys.size(); ++i)
        if (a.alphaKeys[i].alpha != b.alphaKeys[i].alpha || a.alphaKeys[i].time != b.alphaKeys[i].time) return false;
    return true;
}

float Curve::Evaluate(float t) const {
    return Sample(keys, t, 1.f, [](const CurveKey& k) { return k.value; });
}

Curve Curve::Linear(float start, float end) {
    Curve c;
    c.keys = {{0.f, start}, {1.f, end}};
    return c;
}

}  // namespace engine
