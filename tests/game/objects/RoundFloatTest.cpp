// Snapping to a grid step: round (halves to the even multiple), floor, ceil;
// a step of zero, non-finite or negative does not turn values into NaN or
// flip floor and ceil.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/objects/RoundFloat.h"

namespace {

using Tolvane::Utils::RoundFloat;

struct SnapCase {
    const char* name;
    float num, fl;
    float round, floor, ceil;
};

class Snap : public ::testing::TestWithParam<SnapCase> {};

TEST_P(Snap, ToTheGrid) {
    const SnapCase& c = GetParam();
    EXPECT_FLOAT_EQ(RoundFloat::RoundToFloat(c.num, c.fl), c.round);
    EXPECT_FLOAT_EQ(RoundFloat::FloorToFloat(c.num, c.fl), c.floor);
    EXPECT_FLOAT_EQ(RoundFloat::CeilToFloat(c.num, c.fl), c.ceil);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Cases, Snap,
    ::testing::Values(SnapCase{"HalfGoesDownToEven", 0.25f, 0.5f, 0.f, 0.f, 0.5f},
                      SnapCase{"HalfGoesUpToEven", 0.75f, 0.5f, 1.f, 0.5f, 1.f},
                      SnapCase{"NegativeHalfToEven", -0.25f, 0.5f, 0.f, -0.5f, 0.f},
                      SnapCase{"NegativeFloorsDown", -0.1f, 0.5f, 0.f, -0.5f, 0.f},
                      SnapCase{"OnTheGrid", 1.5f, 0.5f, 1.5f, 1.5f, 1.5f},
                      SnapCase{"Nearest", 0.32f, 0.1f, 0.3f, 0.3f, 0.4f},
                      // The float quotient 0.7f / 0.1f is 7: floor keeps 0.7 (a double quotient gives 0.6).
                      SnapCase{"FloatQuotient", 0.7f, 0.1f, 0.7f, 0.7f, 0.7f},
                      SnapCase{"WholeSteps", 7.4f, 2.f, 8.f, 6.f, 8.f},
                      // Hardened steps.
                      SnapCase{"NegativeStepIsTheSameGrid", 0.3f, -0.5f, 0.5f, 0.f, 0.5f},
                      SnapCase{"ZeroStepIsNoGrid", 0.3f, 0.f, 0.3f, 0.3f, 0.3f},
                      SnapCase{"InfiniteStepIsNoGrid", 0.3f, kInf, 0.3f, 0.3f, 0.3f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RoundFloat, ANotANumberStepIsNoGrid) {
    EXPECT_FLOAT_EQ(RoundFloat::RoundToFloat(1.2f, std::numeric_limits<float>::quiet_NaN()), 1.2f);
}

}  // namespace
