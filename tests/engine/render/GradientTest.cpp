// Gradients and curves are sampled with times that come from game state
// (a trail's age, a particle's life): a broken time must read a key, never
// crash the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Gradient.h"

namespace {

using engine::Color;
using engine::Curve;
using engine::Gradient;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(Gradient, SamplesBetweenAndBeyondItsKeys) {
    const Gradient g = Gradient::Between(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    struct Case {
        float t;
        float r, b;
    } cases[] = {{0.f, 1.f, 0.f}, {0.5f, 0.5f, 0.5f}, {1.f, 0.f, 1.f}, {-3.f, 1.f, 0.f}, {7.f, 0.f, 1.f}};
    for (const Case& c : cases) {
        const Color got = g.Evaluate(c.t);
        EXPECT_NEAR(got.r, c.r, 1e-6f) << c.t;
        EXPECT_NEAR(got.b, c.b, 1e-6f) << c.t;
    }
}

TEST(Gradient, ANotANumberTimeReadsTheFirstKey) {
    const Gradient g = Gradient::Between(Color(1, 0, 0, 1), Color(0, 0, 1, 1));
    const Color got = g.Evaluate(kNaN);
    EXPECT_EQ(got.r, 1.f);
    EXPECT_EQ(got.b, 0.f);
    EXPECT_EQ(Curve::Linear(2.f, 5.f).Evaluate(kNaN), 2.f);
}

TEST(Gradient, NotANumberKeyTimesStillGiveAValue) {
    Curve c;
    c.keys = {{kNaN, 4.f}, {kNaN, 9.f}};
    EXPECT_EQ(c.Evaluate(0.5f), 4.f);
}

}  // namespace
