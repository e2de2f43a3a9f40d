// The synthesiser's own math must track <cmath> closely enough to be
// inaudible (far below one 16-bit step), over every range the voices use.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "tools/soundgen/DspMath.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

TEST(DspMath, SineTracksTheLibraryOverEveryRangeAVoiceReaches) {
    // Quadrant edges, negatives, and the large phases a long LFO accumulates.
    const double turns[] = {0.0, 0.125, 0.25, 0.2500001, 0.5,  0.75,     0.999999,
                            1.0, -0.25, -0.6, 3.3,       -7.9, 1234.567, 1e6 + 0.1};
    for (double t : turns) {
        EXPECT_NEAR(soundgen::SinTurns(t), std::sin(2.0 * kPi * t), 2e-7) << t;
        EXPECT_NEAR(soundgen::CosTurns(t), std::cos(2.0 * kPi * t), 2e-7) << t;
    }
    double worst = 0.0;
    for (int i = -4000; i <= 4000; ++i) {
        const double t = i * 0.000731;
        worst = std::max(worst, std::fabs(soundgen::SinTurns(t) - std::sin(2.0 * kPi * t)));
    }
    EXPECT_LT(worst, 1e-7);
}

TEST(DspMath, ExpAndLogTrackTheLibrary) {
    for (int i = -160; i <= 160; ++i) {
        const double x = i * 0.37;
        EXPECT_NEAR(soundgen::Exp2(x) / std::exp2(x), 1.0, 1e-13) << x;
    }
    for (double x : {1e-9, 0.001, 0.5, 0.70710678, 0.7072, 1.0, 1.41421, 3.0, 440.0, 1e7}) {
        EXPECT_NEAR(soundgen::Log2(x), std::log2(x), 1e-12) << x;
    }
    EXPECT_EQ(soundgen::Exp2(-2000.0), 0.0);
}

TEST(DspMath, DecibelsConvertBothWays) {
    EXPECT_NEAR(soundgen::DbToGain(-6.020599913), 0.5, 1e-9);
    EXPECT_NEAR(soundgen::DbToGain(20.0), 10.0, 1e-12);
    EXPECT_NEAR(soundgen::DbToGain(0.0), 1.0, 1e-15);
    for (double db : {-96.0, -40.0, -3.0, 0.0, 12.5})
        EXPECT_NEAR(soundgen::GainToDb(soundgen::DbToGain(db)), db, 1e-10) << db;
}

TEST(DspMath, FilterPrewarpTracksTangent) {
    for (double x : {1e-5, 0.001, 0.02, 0.1, 0.25, 0.4, 0.45})
        EXPECT_NEAR(soundgen::TanHalfTurns(x) / std::tan(kPi * x), 1.0, 1e-6) << x;
}

// The noise of every recipe comes from this generator: its sequence is part
// of the sound, so it must be the same on every platform.
TEST(DspMath, RngIsSplitMix64) {
    soundgen::Rng rng(0);
    EXPECT_EQ(rng.NextU64(), 0xE220A8397B1DCDAFull);
    EXPECT_EQ(rng.NextU64(), 0x6E789E6AA1B965F4ull);
    soundgen::Rng a(42), b(42);
    double sum = 0.0;
    for (int i = 0; i < 10000; ++i) {
        const double u = a.NextUnit();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        ASSERT_EQ(u, b.NextUnit());
        sum += u;
    }
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.01);
    EXPECT_NE(soundgen::MixSeed(7, 1), soundgen::MixSeed(7, 2));
    EXPECT_NE(soundgen::MixSeed(7, 1), soundgen::MixSeed(8, 1));
}

}  // namespace
