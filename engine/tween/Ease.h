#pragma once
// Ease: the standard easing curves, authored by name ("OutQuad") in content.
//
// EaseValue(ease, t) maps the linear progress t of one tween cycle (0..1) to
// the eased progress. The curves are Robert Penner's equations with his
// default parameters, written in the easings.net forms, which are the same
// functions:
//   Back     overshoot s = 1.70158 (InOutBack scales it by 1.525)
//   Elastic  period 0.3 and amplitude 1 (InOutElastic period 0.45):
//            In  = -2^(10t-10) * sin((10t - 10.75) * 2pi/3)
//            Out =  2^(-10t) * sin((10t - 0.75) * 2pi/3) + 1
//   Expo     In = 2^(10t-10), Out = 1 - 2^(-10t), exact 0 and 1 at the ends
//   Bounce   Penner's four-parabola OutBounce (7.5625, 2.75); In and InOut
//            are built from it
// t is clamped to [0, 1], and every curve returns exactly 0 at t = 0 and
// exactly 1 at t = 1 (Back and Elastic overshoot only in between). The
// tween library's default ease is OutQuad; sequences default to Linear.
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/content/Fields.h"

namespace engine {

// clang-format off
enum class Ease : std::uint8_t {
    Linear,
    InSine, OutSine, InOutSine,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
};
// clang-format on

// The ease a tween gets when none is set.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float EaseValue(Ease ease, float t);

// The authored name ("InOutQuad"); "?" for a value outside the enum.
std::string_view EaseName(Ease ease);
// The ease of an authored name, or nothing when the name is unknown.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine

// clang-format off
ZARNEL_ENUM(engine::Ease,
            {"Linear", engine::Ease::Linear},
            {"InSine", engine::Ease::InSine}, {"OutSine", engine::Ease::OutSine},
            {"InOutSine", engine::Ease::InOutSine},
            {"InQuad", engine::Ease::InQuad}, {"OutQuad", engine::Ease::OutQuad},
            {"InOutQuad", engine::Ease::InOutQuad},
            {"InCubic", engine::Ease::InCubic}, {"OutCubic", engine::Ease::OutCubic},
            {"InOutCubic", engine::Ease::InOutCubic},
            {"InQuart", engine::Ease::InQuart}, {"OutQuart", engine::Ease::OutQuart},
            {"InOutQuart", engine::Ease::InOutQuart},
            {"InQuint", engine::Ease::InQuint}, {"OutQuint", engine::Ease::OutQuint},
            {"InOutQuint", engine::Ease::InOutQuint},
            {"InExpo", engine::Ease::InExpo}, {"OutExpo", engine::Ease::OutExpo},
            {"InOutExpo", engine::Ease::InOutExpo},
            {"InCirc", engine::Ease::InCirc}, {"OutCirc", engine::Ease::OutCirc},
            {"InOutCirc", engine::Ease::InOutCirc},
            {"InBack", engine::Ease::InBack}, {"OutBack", engine::Ease::OutBack},
            {"InOutBack", engine::Ease::InOutBack},
            {"InElastic", engine::Ease::InElastic}, {"OutElastic", engine::Ease::OutElastic},
            {"InOutElastic", engine::Ease::InOutElastic},
            {"InBounce", engine::Ease::InBounce}, {"OutBounce", engine::Ease::OutBounce},
            {"InOutBounce", engine::Ease::InOutBounce});
// clang-format on
