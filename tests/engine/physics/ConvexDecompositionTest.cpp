// Outlines split into convex pieces whose union is the outline, and bad
// outlines refused with a message instead of reaching Box2D.
#include <cmath>
#include <numbers>

#include "engine/physics/ConvexDecomposition.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

using namespace engine;

// Even-odd ray test against the outline itself: the truth the pieces must match.
bool InsideOutline(const std::vector<glm::vec2>& poly, glm::vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const glm::vec2 a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool InAnyPiece(const ConvexPieces& d, glm::vec2 p) {
    for (const auto& piece : d.pieces)
        if (ConvexContains(piece, p, 1e-5f)) return true;
    return false;
}

std::vector<glm::vec2> UShape() { return {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}; }

std::vector<glm::vec2> Star(int spikes, float outer, float inner) {
    std::vector<glm::vec2> out;
    for (int i = 0; i < 2 * spikes; ++i) {
        const float a = std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(spikes);
        const float r = i % 2 == 0 ? outer : inner;
        out.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return out;
}

void ExpectPiecesMatchOutline(const std::vector<glm::vec2>& outline) {
    const ConvexPieces d = DecomposeOutline(outline);
    ASSERT_TRUE(d.ok()) << d.error;
    float area = 0.f;
    for (const auto& piece : d.pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_GT(SignedArea(piece), 0.f) << "pieces wind counter-clockwise";
        for (std::size_t i = 0; i < piece.size(); ++i) {
            const glm::vec2 a = piece[i], b = piece[(i + 1) % piece.size()], c = piece[(i + 2) % piece.size()];
            EXPECT_GE((b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x), -1e-5f) << "piece is convex";
        }
        area += SignedArea(piece);
    }
    EXPECT_NEAR(area, std::abs(SignedArea(outline)), 1e-3f);
    // A grid of probes, off the edges: inside the outline iff inside a piece.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (glm::vec2 p : outline)
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            const glm::vec2 p(minX + (maxX - minX) * (static_cast<float>(i) + 0.37f) / 41.f,
                              minY + (maxY - minY) * (static_cast<float>(j) + 0.61f) / 41.f);
            EXPECT_EQ(InAnyPiece(d, p), InsideOutline(outline, p)) << p.x << ", " << p.y;
        }
}

TEST(ConvexDecomposition, ConcaveOutlinesSplitIntoTheirOwnArea) {
    ExpectPiecesMatchOutline(UShape());
    std::vector<glm::vec2> clockwise = UShape();
    std::reverse(clockwise.begin(), clockwise.end());
    ExpectPiecesMatchOutline(clockwise);
    ExpectPiecesMatchOutline(Star(12, 2.f, 0.8f));  // 24 corners, 12 reflex
    std::vector<glm::vec2> circle;
    for (int i = 0; i < 40; ++i) {
        const float a = 2.f * std::numbers::pi_v<float> * static_cast<float>(i) / 40.f;
        circle.push_back({std::cos(a), std::sin(a)});
    }
    ExpectPiecesMatchOutline(circle);  // convex but longer than 8 corners
}

TEST(ConvexDecomposition, NotchPointIsOutsideEveryPiece) {
    const ConvexPieces d = DecomposeOutline(UShape());
    ASSERT_TRUE(d.ok());
    EXPECT_FALSE(InAnyPiece(d, {1.5f, 2.f}));
    EXPECT_TRUE(InAnyPiece(d, {0.5f, 2.f}));
    EXPECT_TRUE(InAnyPiece(d, {2.5f, 2.f}));
    EXPECT_TRUE(InAnyPiece(d, {1.5f, 0.5f}));
}

TEST(ConvexDecomposition, StraightRunsAndRepeatsAreCleanedNotRefused) {
    // A square with a midpoint on one side, a repeated corner and the first
    // point repeated at the end: one piece of four corners.
    const ConvexPieces d =
        DecomposeOutline(std::vector<glm::vec2>{{0, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 0}});
    ASSERT_TRUE(d.ok()) << d.error;
    ASSERT_EQ(d.pieces.size(), 1u);
    EXPECT_EQ(d.pieces[0].size(), 4u);
}

struct BadOutline {
    const char* name;
    std::vector<glm::vec2> points;
    const char* says;
};

class RefusedOutline : public PhysicsTest, public ::testing::WithParamInterface<BadOutline> {};

TEST_P(RefusedOutline, IsAContentErrorAndLeavesNoShape) {
    const ConvexPieces d = DecomposeOutline(GetParam().points);
    EXPECT_FALSE(d.ok());
    EXPECT_NE(d.error.find(GetParam().says), std::string::npos) << d.error;
    EXPECT_TRUE(d.pieces.empty());

    // On a collider: logged once with the object's name, no shape, no crash.
    GameObject* go = World::Get().CreateGameObject("badShape");
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPath(GetParam().points);
    Steps(3);
    EXPECT_EQ(poly->shapeCount(), 0);
    EXPECT_EQ(Log::Count("PolygonCollider2D on 'badShape'"), 1u);
    // Fixing the outline brings the shape in.
    poly->SetPath(UShape());
    Steps(1);
    EXPECT_GT(poly->shapeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedOutline,
    ::testing::Values(BadOutline{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself"},
                      BadOutline{"TouchesItself", {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}}, "crosses itself"},
                      BadOutline{"Collinear", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area"},
                      BadOutline{"TwoPoints", {{0, 0}, {1, 0}}, "three distinct points"},
                      BadOutline{"AllTheSame", {{1, 1}, {1, 1}, {1, 1}}, "three distinct points"},
                      BadOutline{"Spike", {{0, 0}, {2, 0}, {4, 0}, {2, 0}, {2, 2}}, "turns straight back"},
                      BadOutline{"NotANumber", {{0, 0}, {1, 0}, {std::nanf(""), 1}}, "not a finite number"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, PolygonColliderHoldsExactlyTheOutline) {
    GameObject* go = World::Get().CreateGameObject("u");
    go->transform().SetPosition({10.f, 0.f, 0.f});
    auto* poly = go->AddComponent<PolygonCollider2D>();
    poly->SetPath(UShape());
    poly->offset = {-1.5f, 0.f};
    EXPECT_FALSE(poly->OverlapPoint({10.f, 2.f}));  // the notch
    EXPECT_TRUE(poly->OverlapPoint({9.f, 2.f}));    // left arm
    EXPECT_TRUE(poly->OverlapPoint({11.f, 2.f}));   // right arm
    EXPECT_TRUE(poly->OverlapPoint({10.f, 0.5f}));  // base
    EXPECT_EQ(poly->shapeCount(), static_cast<int>(poly->pieces().size()));

    // A ball dropped into the notch lands on the base, not on a hull over it.
    MakeBall("ball", {10.f, 4.f}, {0.f, -5.f}, 0.25f, 0.f);
    Steps(60);
    EXPECT_NEAR(Body(World::Get().Find("ball")).position().y, 1.25f, 0.05f);
}

}  // namespace
}  // namespace physics_test
