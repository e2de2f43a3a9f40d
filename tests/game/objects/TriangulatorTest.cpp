// Ear clipping of level-shape outlines: simple outlines of n points (convex,
// concave, either winding, with repeated or collinear points, touching
// themselves at a corner) give n − 2 counter-clockwise triangles that cover
// the outline exactly once; degenerate ones give none; one that crosses
// itself still ends with indices in range.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/vec2.hpp>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "game/objects/Triangulator.h"

namespace {

using Tolvane::Utils::Triangulation;
using Tolvane::Utils::Triangulator;

// Reversing the order keeps the shape and its area but flips the winding, so each case can be run
// both ways.
std::vector<glm::vec2> Reversed(std::vector<glm::vec2> v) { return {v.rbegin(), v.rend()}; }

// Walks counter-clockwise from angle 0 and leaves out the closing point, as outlines here close
// implicitly. The area is n / 2 · r² · sin(2π / n), which for 64 points and radius 1 is the 32 ·
// sin(2π / 64) the cases expect.
std::vector<glm::vec2> Circle(int n, float r) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < n; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

// Alternates outer and inner radius every π / spikes, so each inner point is a concave corner.
// Seen from the centre there are 2 · spikes triangles of area outer · inner · sin(π / spikes) / 2;
// five spikes of 2 and 0.8 add up to 5 · 2 · 0.8 · sin(π / 5).
std::vector<glm::vec2> Star(int spikes, float outer, float inner) {
    std::vector<glm::vec2> v;
    for (int i = 0; i < 2 * spikes; ++i) {
        const float a = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(spikes);
        const float r = i % 2 == 0 ? outer : inner;
        v.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

// Twice the signed area of abc, positive when it runs counter-clockwise. The subtraction and
// products are done in double because the outlines range from sides of 1e-4 to 2e4, where float
// products would lose digits.
double Cross(glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
}

// Even-odd rule, for points off the outline.
bool InsideOutline(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool in = false;
    // j trails i by one and starts at the last point, so the closing edge is tested too.
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        // An edge counts only when its ends lie on different sides of p's height, which also keeps
        // horizontal edges away from the division. For (0.5, 0.5) in the unit square, the edge at
        // x = 1 flips the flag and the one at x = 0 does not, so the point is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Strict on all three sides: a clockwise or zero-area triangle contains no point, so it can't hide
// a gap in the sampling below.
bool InTriangle(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 p) {
    const double d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
    return d1 > 0 && d2 > 0 && d3 > 0;
}

struct SimpleCase {
    const char* name;
    std::vector<glm::vec2> outline;
    // Unsigned, and compared with the absolute signed area, so clockwise cases use the same
    // number.
    double area;
};

class SimpleOutline : public ::testing::TestWithParam<SimpleCase> {};

TEST_P(SimpleOutline, GivesNMinusTwoTrianglesCoveringItOnce) {
    const SimpleCase& c = GetParam();
    const Triangulation t = Triangulator::Triangulate(c.outline);
    EXPECT_TRUE(t.simple);
    // Zero-area triangles count as well: the square with a repeated corner has 5 points and needs
    // 3 triangles, although two already fill it.
    ASSERT_EQ(t.triangles.size(), 3 * (c.outline.size() - 2));
    EXPECT_NEAR(std::abs(Triangulator::SignedArea(c.outline)), c.area, 1e-5);

    double covered = 0.0;
    for (std::size_t k = 0; k < t.triangles.size(); k += 3) {
        for (int i = 0; i < 3; ++i) {
            // The indices are checked with ASSERT because the next step reads the outline through
            // them.
            ASSERT_GE(t.triangles[k + i], 0);
            ASSERT_LT(t.triangles[k + i], static_cast<int>(c.outline.size()));
        }
        const double twice =
            Cross(c.outline[t.triangles[k]], c.outline[t.triangles[k + 1]], c.outline[t.triangles[k + 2]]);
        // The small negative margin lets through the flat triangles that repeated or collinear
        // points produce.
        EXPECT_GE(twice, -1e-9) << "triangle " << k / 3 << " runs clockwise";
        covered += twice / 2.0;
    }
    // The sum alone could match while an overlap made up for a gap; the sampling that follows
    // tells these apart.
    EXPECT_NEAR(covered, c.area, 1e-5) << "the triangles do not add up to the outline's area";

    // Every sample point inside the outline lies in exactly one triangle,
    // every point outside in none (the grid is offset so no sample sits on an edge).
    glm::vec2 lo = c.outline[0], hi = c.outline[0];
    // The comma joins two assignments, so both corners of the bounding box are updated for every
    // point.
    for (glm::vec2 p : c.outline) lo = glm::min(lo, p), hi = glm::max(hi, p);
    // The 41 × 41 samples scale with the box, so tiny and huge outlines are tested equally finely.
    // The offset pushes the last row and column just past the box (40.0137 / 40 of its width),
    // which gives every outline some outside points.
    for (int gx = 0; gx <= 40; ++gx)
        for (int gy = 0; gy <= 40; ++gy) {
            const glm::vec2 p{lo.x + (hi.x - lo.x) * (gx + 0.0137f) / 40.f,
                              lo.y + (hi.y - lo.y) * (gy + 0.0291f) / 40.f};
            int hits = 0;
            for (std::size_t k = 0; k < t.triangles.size(); k += 3)
                hits += InTriangle(c.outline[t.triangles[k]], c.outline[t.triangles[k + 1]],
                                   c.outline[t.triangles[k + 2]], p);
            // Two hits mean overlapping triangles, and none inside the outline means a gap.
            ASSERT_EQ(hits, InsideOutline(c.outline, p) ? 1 : 0) << "at (" << p.x << ", " << p.y << ")";
        }
}

const std::vector<glm::vec2> kSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const std::vector<glm::vec2> kEll{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
// A 5 × 1 base with three 1 × 1 teeth, hence area 8; the gaps between the teeth put four concave
// corners in one outline.
const std::vector<glm::vec2> kComb{{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                                   {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

INSTANTIATE_TEST_SUITE_P(
    Cases, SimpleOutline,
    ::testing::Values(
        SimpleCase{"Square", kSquare, 1.0}, SimpleCase{"SquareClockwise", Reversed(kSquare), 1.0},
        SimpleCase{"Ell", kEll, 3.0}, SimpleCase{"EllClockwise", Reversed(kEll), 3.0}, SimpleCase{"Comb", kComb, 8.0},
        SimpleCase{"CombClockwise", Reversed(kComb), 8.0},
        SimpleCase{"Star", Star(5, 2.f, 0.8f), 5 * 2.0 * 0.8 * std::sin(std::numbers::pi / 5)},
        SimpleCase{"Circle64", Circle(64, 1.f), 32.0 * std::sin(2 * std::numbers::pi / 64)},
        SimpleCase{"Circle64Clockwise", Reversed(Circle(64, 1.f)), 32.0 * std::sin(2 * std::numbers::pi / 64)},
        // Points on the straight line between their neighbours (a sampled straight stretch).
        SimpleCase{
            "SquareWithMidpoints", {{0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}}, 1.0},
        SimpleCase{"RepeatedCorner", {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}}, 1.0},
        SimpleCase{"RepeatedFirstAndLast", {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 1.0},
        // Two squares meeting at one corner, listed as one outline through it twice.
        SimpleCase{"TouchingAtACorner", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}, {0, 1}}, 2.0},
        SimpleCase{"Tiny", {{0, 0}, {1e-4f, 0}, {1e-4f, 1e-4f}, {0, 1e-4f}}, 1e-8},
        SimpleCase{"Huge", {{-1e4f, -1e4f}, {1e4f, -1e4f}, {0, 1e4f}}, 2e8}),
    [](const auto& info) { return std::string(info.param.name); });

// No area here: these outlines have too few points, enclose nothing or hold a non-finite
// coordinate.
struct DegenerateCase {
    const char* name;
    std::vector<glm::vec2> outline;
};

class DegenerateOutline : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(DegenerateOutline, GivesNoTriangles) {
    const Triangulation t = Triangulator::Triangulate(GetParam().outline);
    EXPECT_TRUE(t.triangles.empty());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(Cases, DegenerateOutline,
                         ::testing::Values(DegenerateCase{"Empty", {}}, DegenerateCase{"OnePoint", {{1, 1}}},
                                           DegenerateCase{"TwoPoints", {{0, 0}, {1, 1}}},
                                           DegenerateCase{"OneLine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
                                           DegenerateCase{"FoldedBack", {{0, 0}, {2, 0}, {1, 0}}},
                                           DegenerateCase{"AllTheSamePoint", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
                                           DegenerateCase{"NotANumber", {{0, 0}, {1, 0}, {kNaN, 1}}},
                                           DegenerateCase{"Infinite", {{0, 0}, {kInf, 0}, {1, 1}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The checks that still make sense for an outline crossing itself, where neither the covered area
// nor the winding is fixed. An ASSERT in here leaves only this helper, so the calling test goes
// on.
void ExpectWellFormed(const std::vector<glm::vec2>& outline, const Triangulation& t) {
    EXPECT_EQ(t.triangles.size() % 3, 0u);
    // size() is unsigned, so size() − 2 would wrap to a huge number for fewer than two points.
    if (outline.size() >= 3) {
        EXPECT_LE(t.triangles.size(), 3 * (outline.size() - 2));
    }
    for (int i : t.triangles) {
        ASSERT_GE(i, 0);
        ASSERT_LT(i, static_cast<int>(outline.size()));
    }
}

TEST(Triangulator, AnOutlineWithNoEarLeftIsForcedThroughAndSaysSo) {
    // Crosses itself so that no ear remains after two clips.
    const std::vector<glm::vec2> outline{{0.86f, -0.47f},  {-0.95f, 0.50f}, {0.20f, -0.49f}, {0.90f, 0.70f},
                                         {-0.54f, -0.65f}, {0.10f, 0.58f},  {0.82f, 0.88f},  {-0.73f, -0.10f}};
    const Triangulation t = Triangulator::Triangulate(outline);
    // simple is how a caller learns that the triangles were forced; 8 points still allow at most 6
    // of them.
    EXPECT_FALSE(t.simple);
    ExpectWellFormed(outline, t);
}

// Random outlines, most of them crossing themselves: every one ends, with
// indices in range and at most n − 2 triangles.
TEST(Triangulator, RandomOutlinesAlwaysEndWellFormed) {
    // A fixed seed gives the same outlines on every run, so a failure can be repeated.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Unsigned overflow wraps, which the generator relies on. The upper 24 bits fit a float
        // exactly, so the result lies in [−1, 1).
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
    };
    for (int k = 0; k < 2000; ++k) {
        // 3 to 16 points, or 17 with the repeated one.
        std::vector<glm::vec2> outline(static_cast<std::size_t>(3 + k % 14));
        for (glm::vec2& p : outline) p = {next(), next()};
        // Now and then a repeated point.
        if (k % 5 == 0) outline.push_back(outline[static_cast<std::size_t>(k) % outline.size()]);
        ExpectWellFormed(outline, Triangulator::Triangulate(outline));
    }
}

}  // namespace
