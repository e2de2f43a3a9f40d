// Rounded shape meshes: the cubic Bezier point, the sampling density of
// curved stretches, corner arcs that stay on their circle, and the built
// mesh and collider outline of whole shapes (the shipped prefab included),
// down to authored mistakes that must not reach the renderer or Box2D.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/MeshFilter.h"
#include "game/objects/MeshBuilder.h"
#include "game/objects/Triangulator.h"
#include "tests/support/EngineTest.h"

namespace {

using glm::vec3;

struct BezierCase {
    const char* name;
    float t;
    vec3 expected;
};

class BezierPoint : public ::testing::TestWithParam<BezierCase> {};

// From (0, 0, 0) to (3, 0, 3), pulled by (1, 2, 1) and (2, 2, 2).
TEST_P(BezierPoint, FollowsTheCubicCurve) {
    // Both ends come first, then the two control points, then t. At t = 0.25 the cubic weights are
    // 0.421875, 0.421875, 0.140625 and 0.015625, so x = 0.421875 · 1 + 0.140625 · 2 + 0.015625 · 3
    // = 0.75 and y = 2 · (0.421875 + 0.140625) = 1.125.
    const vec3 p = MeshBuilder::GetPointBezier({0, 0, 0}, {3, 0, 3}, {1, 2, 1}, {2, 2, 2}, GetParam().t);
    EXPECT_NEAR(p.x, GetParam().expected.x, 1e-6f);
    EXPECT_NEAR(p.y, GetParam().expected.y, 1e-6f);
    EXPECT_NEAR(p.z, GetParam().expected.z, 1e-6f);
}

// The last three cases fix what happens outside 0..1: t goes to the nearer end, and a NaN, which
// compares false with both limits, lands on the start instead of spreading into the point.
INSTANTIATE_TEST_SUITE_P(
    Cases, BezierPoint,
    ::testing::Values(BezierCase{"Start", 0.f, {0, 0, 0}}, BezierCase{"Quarter", 0.25f, {0.75f, 1.125f, 0.75f}},
                      BezierCase{"Half", 0.5f, {1.5f, 1.5f, 1.5f}}, BezierCase{"End", 1.f, {3, 0, 3}},
                      BezierCase{"BelowZeroClamps", -2.f, {0, 0, 0}}, BezierCase{"AboveOneClamps", 7.f, {3, 0, 3}},
                      BezierCase{"NotANumberReadsZero", std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

struct CountCase {
    const char* name;
    float distance;  // between two Bezier corners whose control points sit on them
    float smoothFactor;
    int expected;
};

class StretchSamples : public ::testing::TestWithParam<CountCase> {};

// The count is smoothFactor · √length, rounded up and held between 1 and kMaxSamplesPerStretch.
// Four units at factor 4 give 4 · 2 = 8.
TEST_P(StretchSamples, GrowWithTheSquareRootOfTheCurvesSize) {
    const CountCase& c = GetParam();
    // The z of the corners does not count: the control polygon is measured in x and y.
    const Corner a({0, 0, 5}, true), b({c.distance, 0, -5}, true);
    EXPECT_EQ(MeshBuilder::StretchSampleCount(a, b, c.smoothFactor), c.expected);
    // A straight stretch sampled: that many points, the first on the corner itself.
    const std::vector<Corner> two{a, b};
    const std::vector<vec3> points = MeshBuilder::SampleOutline(two, c.smoothFactor);
    // An outline is closed, so two corners make two equally long stretches, a → b and b → a. Each
    // leaves out its end point, which is the first sample of the next stretch, so no corner is
    // sampled twice.
    ASSERT_EQ(static_cast<int>(points.size()), 2 * c.expected);
    EXPECT_EQ(points[0], a.position);
    for (const vec3& p : points) EXPECT_NEAR(p.y, 0.f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StretchSamples,
    ::testing::Values(CountCase{"OneUnit", 1.f, 4.f, 4}, CountCase{"FourUnits", 4.f, 4.f, 8},
                      CountCase{"TwoUnitsRoundsUp", 2.f, 4.f, 6},  // 5.66
                      CountCase{"Quarter", 0.25f, 4.f, 2}, CountCase{"ExactlyWhole", 9.f, 2.f, 6},
                      // Hardened: the corner is never dropped, nothing runs away.
                      CountCase{"ZeroFactorKeepsTheCorner", 1.f, 0.f, 1},
                      CountCase{"NegativeFactorKeepsTheCorner", 1.f, -3.f, 1},
                      CountCase{"ZeroLengthKeepsTheCorner", 0.f, 4.f, 1},
                      CountCase{"NotANumberFactor", 1.f, std::numeric_limits<float>::quiet_NaN(), 1},
                      CountCase{"HugeFactorIsCapped", 1.f, 1e9f, MeshBuilder::kMaxSamplesPerStretch}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain corner's control points are fixed defaults that ignore its position: (1, 1, 0) and (2,
// 1, 0) here, and EditingOperationsRebuild relies on the same default for a corner at the origin.
TEST(Corner, ABezierCornerStartsWithItsControlPointsOnItself) {
    const Corner bezier({1, 2, 3}, true), plain({1, 2, 3}, false);
    EXPECT_EQ(bezier.controlPoint0, vec3(1, 2, 3));
    EXPECT_EQ(bezier.controlPoint1, vec3(1, 2, 3));
    EXPECT_EQ(plain.controlPoint0, vec3(1, 1, 0));
    EXPECT_EQ(plain.controlPoint1, vec3(2, 1, 0));
}

// Four Bezier corners on a circle of radius r, control points 0.5523 r
// along the tangents (the usual quarter-circle fit).
std::vector<Corner> RoundCorners(float r) {
    const float k = 0.5523f * r;
    auto corner = [](vec3 p, vec3 cp0, vec3 cp1) {
        Corner c(p, true);
        c.controlPoint0 = cp0;
        c.controlPoint1 = cp1;
        return c;
    };
    // controlPoint0 serves the stretch arriving at a corner, controlPoint1 the one leaving it. The
    // first arc therefore runs from (r, 0) to (0, r), pulled by (r, k) and then (k, r). The
    // corners go round counter-clockwise, which the positive signed area expected in
    // ArcsStayOnTheirCircle depends on.
    return {corner({r, 0, 0}, {r, -k, 0}, {r, k, 0}), corner({0, r, 0}, {k, r, 0}, {-k, r, 0}),
            corner({-r, 0, 0}, {-r, k, 0}, {-r, -k, 0}), corner({0, -r, 0}, {-k, -r, 0}, {k, -r, 0})};
}

struct RoundCase {
    float radius;
    float smoothFactor;
    int perArc;
};

class CornerRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(CornerRounding, ArcsStayOnTheirCircle) {
    const RoundCase& c = GetParam();
    const std::vector<vec3> points = MeshBuilder::SampleOutline(RoundCorners(c.radius), c.smoothFactor);
    ASSERT_EQ(static_cast<int>(points.size()), 4 * c.perArc);
    for (const vec3& p : points) EXPECT_NEAR(std::hypot(p.x, p.y), c.radius, 3e-4f * c.radius);
    // The polygon through the samples approaches the circle's area from below.
    std::vector<glm::vec2> outline;
    for (const vec3& p : points) outline.emplace_back(p.x, p.y);
    const double area = Tolvane::Utils::Triangulator::SignedArea(outline);
    const double n = 4.0 * c.perArc;
    // A regular n-gon inscribed in the circle has the area ½ n r² sin(2π/n): 24 points at radius 1
    // give 12 · sin 15° = 3.106, against π for the circle. The margin is needed because even steps
    // of t are only nearly even steps of angle.
    EXPECT_NEAR(area, 0.5 * n * c.radius * c.radius * std::sin(2 * std::numbers::pi / n), 2e-3 * c.radius * c.radius);
}

// Control polygon of a quarter arc: 0.5523 r + √2 (1 − 0.5523) r + 0.5523 r = 1.7377 r.
INSTANTIATE_TEST_SUITE_P(Cases, CornerRounding,
                         ::testing::Values(RoundCase{1.f, 4.f, 6}, RoundCase{1.f, 1.f, 2}, RoundCase{1.f, 16.f, 22},
                                           RoundCase{4.f, 4.f, 11}, RoundCase{0.25f, 8.f, 6}));

TEST(MeshBuilderOutline, AStretchBetweenABezierAndAPlainCornerIsStraight) {
    Corner a({0, 0, 0}, true), b({2, 0, 0}, true), c({1, 2, 0}, false);
    a.controlPoint1 = {0.5f, -1, 0};
    b.controlPoint0 = {1.5f, -1, 0};
    const std::vector<vec3> points = MeshBuilder::SampleOutline(std::vector<Corner>{a, b, c}, 4.f);
    // The control polygon of a → b is 1.118 + 1 + 1.118 = 3.236 long, so 4 · √3.236 = 7.2 rounds
    // up to 8 samples. The stretches b → c and c → a touch the plain corner and give only their
    // starting corner: 10 points in all, with b at index 8.
    const int curved = MeshBuilder::StretchSampleCount(a, b, 4.f);
    ASSERT_EQ(static_cast<int>(points.size()), curved + 2);
    EXPECT_LT(points[1].y, 0.f) << "a → b bows towards its control points";
    EXPECT_EQ(points[static_cast<std::size_t>(curved)], b.position);  // b → c: b alone, then c
    EXPECT_EQ(points.back(), c.position);
}

class MeshBuilderTest : public enginetest::QuietEngineTest {
protected:
    // A shape as a level has it: filter, renderer-less, collider, builder
    // with its corners in place before it wakes.
    static MeshBuilder* Make(std::vector<Corner> corners, float smoothFactor = 4.f, bool collider = true) {
        engine::World& world = engine::World::Get();
        // The batch stays open until Corners and smoothFactor are set, so the first build works on
        // them. Tests read the mesh as soon as Make returns, without running a frame, so that
        // build has to be complete when EndBatch returns.
        world.BeginBatch();
        engine::GameObject* go = world.CreateGameObject("Shape");
        go->AddComponent<engine::MeshFilter>();
        if (collider) go->AddComponent<engine::PolygonCollider2D>();
        auto* builder = go->AddComponent<MeshBuilder>();
        builder->Corners = std::move(corners);
        builder->smoothFactor = smoothFactor;
        world.EndBatch();
        return builder;
    }
    // Relies on the filter holding a mesh even for a refused shape, since tests read its empty
    // vertices through this reference.
    static const engine::Mesh& MeshOf(const MeshBuilder* b) { return *b->GetComponent<engine::MeshFilter>()->mesh; }
    static engine::PolygonCollider2D& ColliderOf(const MeshBuilder* b) {
        return *b->GetComponent<engine::PolygonCollider2D>();
    }
    static std::vector<Corner> Plain(const std::vector<glm::vec2>& points) {
        std::vector<Corner> corners;
        for (glm::vec2 p : points) corners.emplace_back(vec3(p, 0.f), false);
        return corners;
    }
    static void ExpectFinite(const engine::Mesh& mesh) {
        for (const vec3& v : mesh.vertices) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
        for (const vec3& n : mesh.normals) EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
        std::string error;
        EXPECT_TRUE(mesh.Validate(&error)) << error;
    }
};

TEST_F(MeshBuilderTest, AUnitSquareOfPlainCornersEitherWayRound) {
    const std::vector<glm::vec2> ccw{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The second pass walks the same square clockwise. Vertices, uv and collider path keep the
    // authored order in both passes, while the area stays +1 and the normals stay (0, 0, -1), so
    // the winding must not leak into either.
    for (const auto& square : {ccw, std::vector<glm::vec2>(ccw.rbegin(), ccw.rend())}) {
        MeshBuilder* b = Make(Plain(square));
        const engine::Mesh& mesh = MeshOf(b);
        ASSERT_EQ(mesh.vertices.size(), 4u);
        EXPECT_EQ(mesh.triangles.size(), 6u);
        EXPECT_FLOAT_EQ(b->area, 1.f);
        EXPECT_EQ(ColliderOf(b).points, square) << "the collider's path is the outline itself";
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(mesh.vertices[i], vec3(square[i], 0.f));
            EXPECT_EQ(mesh.uv[i], square[i]) << "uv is each vertex's own x and y";
            EXPECT_EQ(mesh.normals[i], vec3(0, 0, -1)) << "faces the camera";
        }
        EXPECT_EQ(mesh.bounds().min, vec3(0, 0, 0));
        EXPECT_EQ(mesh.bounds().max, vec3(1, 1, 0));
        ExpectFinite(mesh);
    }
}

TEST_F(MeshBuilderTest, TheColliderTakesTheBuiltOutline) {
    MeshBuilder* b = Make(RoundCorners(1.f));
    engine::PolygonCollider2D& col = ColliderOf(b);
    const std::vector<glm::vec2> outline = col.points;
    ASSERT_EQ(outline.size(), MeshOf(b).vertices.size());
    for (std::size_t i = 0; i < outline.size(); ++i) EXPECT_EQ(outline[i], glm::vec2(MeshOf(b).vertices[i]));
    EXPECT_EQ(col.pathError(), "");
    // The checks above read only the stored path; those below need the physics shapes, so frames
    // run first.
    engine::Engine::Get().RunFrame();
    engine::Engine::Get().RunFrame();
    EXPECT_GT(col.shapeCount(), 0);
    EXPECT_TRUE(col.OverlapPoint({0.95f, 0.f})) << "inside the rounded outline";
    EXPECT_FALSE(col.OverlapPoint({0.75f, 0.75f})) << "inside the default unit square's corner, outside the circle";
}

TEST_F(MeshBuilderTest, TheShippedRoundedShapeBuildsAClosedRoundedRectangle) {
    std::vector<std::string> errors;
    auto prefab = engine::Prefab::Read("content/prefabs/RoundedShape.json", errors);
    ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
    engine::GameObject* go = prefab->Instantiate();
    auto* b = go->GetComponent<MeshBuilder>();
    ASSERT_TRUE(b);
    const engine::Mesh& mesh = MeshOf(b);
    ASSERT_GE(mesh.vertices.size(), 16u);
    EXPECT_EQ(mesh.triangles.size(), 3 * (mesh.vertices.size() - 2));
    // A 2 × 1 rectangle less four corners of radius 0.3 would be 2 − (4 − π) 0.09;
    // each arc is sampled at 6 points (⌈8 √0.52⌉), whose chords cut off about 0.0008.
    const float rounded = 2.f - (4.f - std::numbers::pi_v<float>)*0.09f;
    EXPECT_LT(b->area, rounded);
    // rounded is about 1.9227 and the expected area about 1.9195, a gap over six times the
    // tolerance. Arcs of 5 points instead of 6 would lose about 0.0046 in all and fail too.
    EXPECT_NEAR(b->area, rounded - 4 * 0.0008f, 5e-4f);
    EXPECT_EQ(ColliderOf(b).pathError(), "");
    ExpectFinite(mesh);
    EXPECT_FALSE(engine::Log::Contains("Warning"));
    EXPECT_FALSE(engine::Log::Contains("Error"));
}

TEST_F(MeshBuilderTest, ACornerThatIsNotANumberLeavesTheShapeEmpty) {
    std::vector<Corner> corners = Plain({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // One bad coordinate empties the whole shape. Nothing is built from the three good corners, so
    // mesh and collider stay in step.
    corners[2].position.y = std::numeric_limits<float>::quiet_NaN();
    MeshBuilder* b = Make(corners);
    EXPECT_TRUE(MeshOf(b).vertices.empty());
    EXPECT_TRUE(MeshOf(b).triangles.empty());
    EXPECT_EQ(b->area, 0.f);
    EXPECT_TRUE(ColliderOf(b).points.empty()) << "no collider the player cannot see";
    EXPECT_TRUE(engine::Log::Contains("Error: The outline of Shape has a point that is not a finite number"));

    // An infinite control point makes the curve NaN: caught the same way.
    std::vector<Corner> curved = RoundCorners(1.f);
    // Every corner position is finite here, so testing positions alone would miss it; the sampled
    // points have to be tested. This control point bends the arc arriving from curved[0].
    curved[1].controlPoint0.x = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(MeshOf(Make(curved)).vertices.empty());
}

TEST_F(MeshBuilderTest, AnOutlineWithoutAreaDrawsNothingAndSaysSo) {
    // The points are finite but lie on the line y = x, so the shoelace sum is 0 + (1 · 2 − 2 · 1)
    // + 0 = 0. Unlike a NaN, this is logged as a warning, not an error.
    MeshBuilder* b = Make(Plain({{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(MeshOf(b).triangles.empty());
    EXPECT_EQ(b->area, 0.f);
    EXPECT_TRUE(engine::Log::Contains("Warning: The outline of Shape has no area"));
    EXPECT_NE(ColliderOf(b).pathError(), "") << "the collider refuses it too";
}

TEST_F(MeshBuilderTest, EditingOperationsRebuild) {
    MeshBuilder* b = Make(Plain({{0, 0}, {2, 0}, {2, 1}, {0, 1}}));
    // The first corner moves from (0, 0) to (1, -1), the third from (2, 1) to (3, 0). Mesh and
    // collider are read straight after the call, so ShiftMesh has to rebuild both before it
    // returns.
    b->ShiftMesh({1, -1, 0});
    EXPECT_EQ(MeshOf(b).vertices[0], vec3(1, -1, 0));
    EXPECT_EQ(ColliderOf(b).points[2], glm::vec2(3, 0));
    EXPECT_FLOAT_EQ(b->area, 2.f);
    // The default control point (1, 1, 0) plus the shift (1, -1, 0) gives (2, 0, 0).
    EXPECT_EQ(b->Corners[0].controlPoint0, vec3(2, 0, 0)) << "control points shift with their corners";

    b->ResetCurves();
    // The second corner now stands at (3, -1), and the reset puts its control points one unit to
    // either side of it along x.
    EXPECT_EQ(b->Corners[1].controlPoint0, vec3(2, -1, 0));
    EXPECT_EQ(b->Corners[1].controlPoint1, vec3(4, -1, 0));
    EXPECT_FLOAT_EQ(b->area, 2.f) << "plain corners stay straight";
}

TEST_F(MeshBuilderTest, WithoutAPolygonColliderOnlyTheMeshIsBuilt) {
    // ColliderOf must not be called on this shape, as it dereferences a component that was never
    // added.
    MeshBuilder* b = Make(Plain({{0, 0}, {1, 0}, {0, 1}}), 4.f, false);
    EXPECT_EQ(MeshOf(b).triangles.size(), 3u);
    EXPECT_FLOAT_EQ(b->area, 0.5f);
}

}  // namespace
