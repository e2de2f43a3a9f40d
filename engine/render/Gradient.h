#pragma once
// Gradient and Curve: values along a 0..1 parameter, for trails (age along
// the trail), lines (distance along the line) and particles (age over life).
//
// A Gradient has colour keys (rgb) and alpha keys, each at a time 0..1,
// interpolated linearly and held flat beyond the first and last key; with
// no keys it is opaque white. A Curve is the same for one float (no keys: 1).
// Keys need not be sorted when authored; Evaluate sorts nothing and copes
// with any order by searching for the neighbours of t. A time (or a key
// time) that is NaN has no neighbour: it reads the first key.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"

namespace engine {

struct GradientColorKey {
    ZARNEL_RECORD(GradientColorKey)
public:
    Color color = Color::White();
    float time = 0.f;
};

struct GradientAlphaKey {
    ZARNEL_RECORD(GradientAlphaKey)
public:
    float alpha = 1.f;
    float time = 0.f;
};

struct Gradient {
    ZARNEL_RECORD(Gradient)
public:
    std::vector<GradientColorKey> colorKeys;
    std::vector<GradientAlphaKey> alphaKeys;

    Color Evaluate(float t) const;
    // A two-key gradient from `a` at 0 to `b` at 1 (colour and alpha).
    static Gradient Between(const Color& a, const Color& b);
    friend bool operator==(const Gradient& a, const Gradient& b);
};

struct CurveKey {
    ZARNEL_RECORD(CurveKey)
public:
    float time = 0.f;
    float value = 1.f;
};

struct Curve {
    ZARNEL_RECORD(Curve)
public:
    std::vector<CurveKey> keys;

    float Evaluate(float t) const;
    static Curve Linear(float start, float end);
};

}  // namespace engine
