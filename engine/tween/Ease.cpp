/*
 * Maps linear progress to eased progress and converts eases to and from their authored names.
 * EaseValue answers the ends itself and passes just the open range between 0 and 1 to Evaluate,
 * which picks the formula in double before the result is narrowed to float. The name lookups scan
 * the enum table registered in the header, so a new curve needs an enumerator, a table row and a
 * case in Evaluate.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {
namespace {

// Evaluated in double and rounded once, so every curve stays within a float
// rounding of the exact equation (the Elastic sines amplify argument error).
constexpr double kPi = std::numbers::pi;
// With this overshoot InBack dips to about -0.1 near x = 0.42 before it rises to 1.
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;
constexpr double kElastic = 2.0 * kPi / 3.0;       // period 0.3
// The sine argument uses 20x, so one wave spans 4.5 / 20 = 0.225 of x, which is 0.45 of a half.
constexpr double kElasticInOut = 2.0 * kPi / 4.5;  // period 0.45

// Whole powers by multiplication: std::pow would be a library call per tween.
constexpr double P2(double x) { return x * x; }
constexpr double P3(double x) { return x * x * x; }
constexpr double P4(double x) { return P2(P2(x)); }
constexpr double P5(double x) { return P4(x) * x; }

// Four parabolas that meet at height 1. Since n equals d * d, the first reaches 1 at x = 1/d; the
// later ones are centred on 1.5/d, 2.25/d and 2.625/d and bottom out at 0.75, 0.9375 and 0.984375.
// For x = 0.5 the second applies: (1.375 - 1.5)^2 + 0.75 = 0.765625.
double OutBounce(double x) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (x < 1.0 / d) return n * x * x;
    if (x < 2.0 / d) {
        x -= 1.5 / d;
        return n * x * x + 0.75;
    }
    if (x < 2.5 / d) {
        x -= 2.25 / d;
        return n * x * x + 0.9375;
    }
    x -= 2.625 / d;
    return n * x * x + 0.984375;
}

// clang-format off
double Evaluate(Ease ease, double x) {
    // Expects 0 < x < 1: outside it the Circ roots can go negative and give NaN. InOut cases
    // squeeze the In shape into the first half and the Out shape into the second, meeting at 0.5;
    // InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
    switch (ease) {
        case Ease::Linear: return x;
        case Ease::InSine: return 1.0 - std::cos(x * kPi / 2.0);
        case Ease::OutSine: return std::sin(x * kPi / 2.0);
        case Ease::InOutSine: return -(std::cos(kPi * x) - 1.0) / 2.0;
        case Ease::InQuad: return x * x;
        case Ease::OutQuad: return 1.0 - (1.0 - x) * (1.0 - x);
        case Ease::InOutQuad: return x < 0.5 ? 2.0 * x * x : 1.0 - P2(-2.0 * x + 2.0) / 2.0;
        case Ease::InCubic: return x * x * x;
        case Ease::OutCubic: return 1.0 - P3(1.0 - x);
        case Ease::InOutCubic: return x < 0.5 ? 4.0 * x * x * x : 1.0 - P3(-2.0 * x + 2.0) / 2.0;
        case Ease::InQuart: return x * x * x * x;
        case Ease::OutQuart: return 1.0 - P4(1.0 - x);
        case Ease::InOutQuart: return x < 0.5 ? 8.0 * P4(x) : 1.0 - P4(-2.0 * x + 2.0) / 2.0;
        case Ease::InQuint: return P5(x);
        case Ease::OutQuint: return 1.0 - P5(1.0 - x);
        case Ease::InOutQuint: return x < 0.5 ? 16.0 * P5(x) : 1.0 - P5(-2.0 * x + 2.0) / 2.0;
        case Ease::InExpo: return std::exp2(10.0 * x - 10.0);
        case Ease::OutExpo: return 1.0 - std::exp2(-10.0 * x);
        case Ease::InOutExpo:
            return x < 0.5 ? std::exp2(20.0 * x - 10.0) / 2.0 : (2.0 - std::exp2(-20.0 * x + 10.0)) / 2.0;
        case Ease::InCirc: return 1.0 - std::sqrt(1.0 - x * x);
        case Ease::OutCirc: return std::sqrt(1.0 - (x - 1.0) * (x - 1.0));
        case Ease::InOutCirc:
            return x < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * x * x)) / 2.0
                           : (std::sqrt(1.0 - P2(-2.0 * x + 2.0)) + 1.0) / 2.0;
        case Ease::InBack: return (kBack + 1.0) * x * x * x - kBack * x * x;
        case Ease::OutBack:
            return 1.0 + (kBack + 1.0) * P3(x - 1.0) + kBack * P2(x - 1.0);
        case Ease::InOutBack:
            return x < 0.5 ? (P2(2.0 * x) * ((kBackInOut + 1.0) * 2.0 * x - kBackInOut)) / 2.0
                           : (P2(2.0 * x - 2.0) * ((kBackInOut + 1.0) * (x * 2.0 - 2.0) + kBackInOut) + 2.0) /
                                 2.0;
        // The 10.75 offset makes this the exact mirror of OutElastic, 1 - Out(1 - x).
        case Ease::InElastic: return -std::exp2(10.0 * x - 10.0) * std::sin((x * 10.0 - 10.75) * kElastic);
        case Ease::OutElastic: return std::exp2(-10.0 * x) * std::sin((x * 10.0 - 0.75) * kElastic) + 1.0;
        case Ease::InOutElastic:
            return x < 0.5 ? -(std::exp2(20.0 * x - 10.0) * std::sin((20.0 * x - 11.125) * kElasticInOut)) / 2.0
                           : (std::exp2(-20.0 * x + 10.0) * std::sin((20.0 * x - 11.125) * kElasticInOut)) / 2.0 +
                                 1.0;
        case Ease::InBounce: return 1.0 - OutBounce(1.0 - x);
        case Ease::OutBounce: return OutBounce(x);
        case Ease::InOutBounce:
            return x < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * x)) / 2.0 : (1.0 + OutBounce(2.0 * x - 1.0)) / 2.0;
    }
    // Reached only by a value outside the enum, which then behaves as Linear.
    return x;
}
// clang-format on

}  // namespace

float EaseValue(Ease ease, float t) {
    // The ends are exact so a finished tween lands on its end value, and the
    // curves that only approach 0 or 1 (Expo, Elastic) need no special case.
    if (!(t > 0.f)) return 0.f;
    // NaN never gets this far, because the negated test above catches it and returns 0.
    if (t >= 1.f) return 1.f;
    return static_cast<float>(Evaluate(ease, static_cast<double>(t)));
}

std::string_view EaseName(Ease ease) {
    for (const auto& [name, value] : EnumTraits<Ease>::Values())
        if (value == ease) return name;
    return "?";
}

std::optional<Ease> EaseFromName(std::string_view name) {
    for (const auto& [n, value] : EnumTraits<Ease>::Values())
        if (n == name) return value;
    return std::nullopt;
}

}  // namespace engine
