/*
 * Checks the engine's seeded random generator: repeatability, the pinned stream, the bounds of its
 * integer and float ranges, and saving and restoring its state. The generator is static and shared
 * by the tests, so each one seeds it before drawing, directly or through Draw. Fixed seeds also
 * make the sampling loops repeat exactly from run to run.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

namespace engine {
namespace {

// Restarts the shared stream at `seed`, so whatever position it had before the call is lost.
std::vector<std::uint32_t> Draw(std::uint64_t seed, int n) {
    Random::InitState(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::NextBits());
    return out;
}

TEST(Random, TheSameSeedRepeatsAndAnotherSeedDiffers) {
    EXPECT_EQ(Draw(42, 64), Draw(42, 64));
    EXPECT_NE(Draw(42, 64), Draw(43, 64));
    Random::InitState(9);
    EXPECT_EQ(Random::seed(), 9u);
}

// Recorded replays depend on these exact numbers: a change of generator or
// seeding makes every replay fail its hash, so it must be deliberate.
TEST(Random, TheStreamOfASeedNeverChanges) {
    // Pinned from this generator (xoshiro128** seeded through splitmix64).
    EXPECT_EQ(Draw(0, 3), (std::vector<std::uint32_t>{0xdec9045du, 0x9a089d75u, 0xab77d362u}));
}

TEST(Random, IntRangeExcludesItsMaximumAndReachesEveryOtherValue) {
    Random::InitState(1);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(Random, IntRangeEdgeCases) {
    Random::InitState(2);
    EXPECT_EQ(Random::Range(5, 5), 5);
    std::set<int> seen;
    for (int i = 0; i < 500; ++i) seen.insert(Random::Range(3, 0));  // reversed: (0, 3]
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    for (int i = 0; i < 100; ++i) {
        // The span from min to max does not fit in an int, so a width computed as a signed
        // difference would overflow.
        const int v = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        EXPECT_LT(v, std::numeric_limits<int>::max());
    }
}

TEST(Random, FloatRangeStaysInsideBothEndsInEitherOrder) {
    Random::InitState(3);
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        // Reversed bounds again, but here both ends are allowed, unlike the integer overload.
        const float r = Random::Range(2.f, -1.f);
        ASSERT_GE(r, -1.f);
        ASSERT_LE(r, 2.f);
    }
    EXPECT_EQ(Random::Range(0.25f, 0.25f), 0.25f);
}

TEST(Random, StateCanBeSavedAndRestored) {
    Random::InitState(5);
    // Moves off the seeded position first, so a restore that merely reseeded would not pass.
    Random::NextBits();
    const Random::State saved = Random::GetState();
    const std::uint32_t a = Random::NextBits();
    Random::SetState(saved);
    EXPECT_EQ(Random::NextBits(), a);
}

}  // namespace
}  // namespace engine
