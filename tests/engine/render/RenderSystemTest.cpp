#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteMask.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::Color;
using engine::RenderSystem;
using engine::SpriteRenderer;
using engine::SpriteShape;
using engine::Vertex;
using engine::World;

namespace {

// Googletest builds a new fixture object for each case, so rs starts without overlays or an
// earlier frame.
class RenderSystemTest : public rendertest::RenderFixture {
protected:
    // Which sprite each quad of the last frame came from, told apart by red.
    std::vector<float> QuadReds() const {
        std::vector<float> reds;
        const auto& v = rs.lastFrame().vertices();
        // Each sprite adds four vertices, so every fourth one stands for a sprite. This holds only
        // for frames made of quads, and callers must give each sprite its own red.
        for (std::size_t i = 0; i < v.size(); i += 4) reds.push_back(v[i].color.r);
        return reds;
    }
    RenderSystem rs;
};

// Lower sortingOrder first; within one order, farther (larger z) first;
// then creation order.
TEST_F(RenderSystemTest, DrawOrderIsSortingOrderThenDepthThenCreation) {
    MakeCamera(5.f);
    MakeSprite("late-order", SpriteShape::Square, {0, 0, 5}, Color(0.1f, 0, 0), 2);
    MakeSprite("near", SpriteShape::Square, {0, 0, -1}, Color(0.2f, 0, 0), 0);
    MakeSprite("far", SpriteShape::Square, {0, 0, 3}, Color(0.3f, 0, 0), 0);
    MakeSprite("tie-first", SpriteShape::Square, {0, 0, 0}, Color(0.4f, 0, 0), 0);
    MakeSprite("tie-second", SpriteShape::Square, {0, 0, 0}, Color(0.5f, 0, 0), 0);
    MakeSprite("early-order", SpriteShape::Square, {0, 0, -9}, Color(0.6f, 0, 0), -1);
    rs.Render();
    // Order -1 (0.6) comes first although it is nearest, and order 2 (0.1) last although it is
    // farthest. Within order 0, z 3 (0.3) leads, the two at z 0 keep creation order (0.4, 0.5),
    // and z -1 (0.2) ends. The camera sits at z -10, so larger z is farther away.
    const std::vector<float> expected = {0.6f, 0.3f, 0.4f, 0.5f, 0.2f, 0.1f};
    const std::vector<float> got = QuadReds();
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_FLOAT_EQ(got[i], expected[i]) << "quad " << i;
}

// Drawing uses the whole 3D transform: half a turn about y mirrors the
// sprite (its local +x lands on world -x), and the parent's scale applies.
TEST_F(RenderSystemTest, TurnAboutYMirrorsAndHierarchyApplies) {
    MakeCamera(5.f);
    SpriteRenderer* sr = MakeSprite("flip", SpriteShape::Square, {1, 0, 0});
    engine::GameObject* parent = World::Get().CreateGameObject("parent");
    parent->transform().SetLocalScale({2.f, 2.f, 1.f});
    sr->transform().SetParent(&parent->transform(), false);
    // Set after parenting, these values count in the parent's space and replace the position given
    // to MakeSprite. Local x 1 under scale 2 puts the centre at world x 2, and the half width of
    // 0.5 becomes 1.
    sr->transform().SetLocalPosition({1.f, 0.f, 0.f});
    sr->transform().SetLocalEulerAngles({0.f, 180.f, 0.f});
    rs.Render();
    const auto& v = rs.lastFrame().vertices();
    ASSERT_EQ(v.size(), 4u);
    // Vertex 0 is the sprite's local bottom-left (-0.5, -0.5).
    EXPECT_NEAR(v[0].position.x, 2.f + 1.f, 1e-5f) << "local -x ends on the +x side";
    // The local bottom-right corner lands on the left, at 2 - 1 = 1. A turn about y leaves heights
    // alone, so the bottom stays at -0.5 × 2 = -1.
    EXPECT_NEAR(v[1].position.x, 2.f - 1.f, 1e-5f);
    EXPECT_NEAR(v[0].position.y, -1.f, 1e-5f);
}

// Masks draw before every renderer whatever their order, writing stencil only.
TEST_F(RenderSystemTest, MasksDrawFirst) {
    MakeCamera(5.f);
    // Orders -100 and 100 would put the mask last if it were sorted with the sprites.
    MakeSprite("below", SpriteShape::Square, {0, 0, 0}, Color(0.5f, 0, 0), -100);
    auto* mask = World::Get().CreateGameObject("mask")->AddComponent<engine::SpriteMask>();
    mask->sortingOrder = 100;
    rs.Render();
    const auto& cmds = rs.lastFrame().commands();
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[0].stencil, engine::StencilMode::WriteMask);
    // Alpha clipping drops fragments below the threshold, so see-through parts of the mask's
    // sprite do not mark the stencil.
    EXPECT_GT(cmds[0].alphaClip, 0.f);
    EXPECT_EQ(cmds[1].stencil, engine::StencilMode::None);
}

// Covers a disabled component, an inactive object and a destroyed one. Destroy is followed
// directly by Render with no engine frame between, so the object must already be left out by then.
TEST_F(RenderSystemTest, InactiveAndDisabledRenderersDrawNothing) {
    MakeCamera(5.f);
    MakeSprite("off", SpriteShape::Circle, {0, 0, 0})->SetEnabled(false);
    MakeSprite("hidden", SpriteShape::Circle, {0, 0, 0})->gameObject().SetActive(false);
    SpriteRenderer* gone = MakeSprite("gone", SpriteShape::Circle, {0, 0, 0});
    World::Get().Destroy(&gone->gameObject());
    rs.Render();
    EXPECT_TRUE(rs.lastFrame().commands().empty());
}

// Frames after the first reuse the list's storage: the steady state does
// not allocate.
TEST_F(RenderSystemTest, SteadyFramesReuseStorage) {
    MakeCamera(5.f);
    for (int i = 0; i < 50; ++i) MakeSprite("s", SpriteShape::Circle, {0.1f * i, 0, 0});
    rs.Render();
    // Taken after the first frame, which is the one allowed to grow the storage. The pointer is
    // only compared, never read through; it would also reveal a buffer swapped for another of
    // equal capacity.
    const Vertex* before = rs.lastFrame().vertices().data();
    const std::size_t capacity = rs.lastFrame().vertices().capacity();
    for (int i = 0; i < 5; ++i) rs.Render();
    EXPECT_EQ(rs.lastFrame().vertices().data(), before);
    EXPECT_EQ(rs.lastFrame().vertices().capacity(), capacity);
}

TEST_F(RenderSystemTest, MeshDrawsItsTrianglesAndABrokenMeshIsRefusedOnce) {
    MakeCamera(5.f);
    engine::GameObject* go = World::Get().CreateGameObject("mesh");
    go->transform().SetPosition({1.f, 2.f, 0.f});
    auto* filter = go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>()->material().SetColor(Color(1.f, 0.5f, 1.f, 1.f));
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->colors = {Color::White(), Color::White(), Color(0, 0, 1), Color::White()};
    filter->mesh = mesh;
    rs.Render();
    const auto& v = rs.lastFrame().vertices();
    // The mesh's four vertices, then its outline's fringe: four edges of
    // four vertices, the outer two a pixel (1/192 unit) out and transparent.
    ASSERT_EQ(v.size(), 4u + 16u);
    EXPECT_EQ(v[2].position, glm::vec3(2.f, 3.f, 0.f));
    EXPECT_EQ(v[2].color, glm::vec4(0.f, 0.f, 1.f, 1.f)) << "vertex colour × material colour";
    EXPECT_EQ(v[0].color, glm::vec4(1.f, 0.5f, 1.f, 1.f));
    EXPECT_EQ(rs.lastFrame().indices().size(), 6u + 24u);
    const glm::vec2 centre(1.5f, 2.5f);
    for (std::size_t i = 4; i < v.size(); i += 4) {
        EXPECT_EQ(v[i].color.a, 1.f) << "fringe vertex " << i << " on the outline";
        EXPECT_EQ(v[i + 2].color.a, 0.f) << "fringe vertex " << i + 2 << " outside";
        // Corners mitre out along the diagonal: sqrt(2) pixels.
        const float out =
            glm::length(glm::vec2(v[i + 2].position) - centre) - glm::length(glm::vec2(v[i + 1].position) - centre);
        EXPECT_NEAR(out, std::sqrt(2.f) / 192.f, 1e-4f) << "fringe vertex " << i + 2;
    }

    mesh->triangles = {0, 1, 9};
    rs.Render();
    rs.Render();
    EXPECT_TRUE(rs.lastFrame().vertices().empty());
    EXPECT_EQ(engine::Log::Count("triangle index 9"), 1u);
}

// Positions along the line give u from 0 to 1 by distance, the width
// across it, and colours from start to end.
TEST_F(RenderSystemTest, LineRibbonFollowsPositionsWithDistanceUv) {
    MakeCamera(5.f);
    auto* line = World::Get().CreateGameObject("line")->AddComponent<engine::LineRenderer>();
    line->positions = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    line->widthMultiplier = 0.5f;
    line->startColor = Color(1, 0, 0);
    line->endColor = Color(0, 0, 1);
    rs.Render();
    const auto& v = rs.lastFrame().vertices();
    // Each position gives two vertices, one per edge, so three positions make 6. The two segments
    // take two triangles each, 12 indices.
    ASSERT_EQ(v.size(), 6u);
    // The line is 1 + 2 = 3 long and its middle position lies 1 along it, so u is 1/3; counting
    // positions instead of distance would give 1/2.
    EXPECT_FLOAT_EQ(v[2].uv.x, 1.f / 3.f);
    EXPECT_FLOAT_EQ(v[4].uv.x, 1.f);
    EXPECT_NEAR(v[0].position.y - v[1].position.y, 0.5f, 1e-6f);
    EXPECT_EQ(v[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(v[5].color, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(rs.lastFrame().indices().size(), 12u);
}

class CountingOverlay : public engine::RenderOverlay {
public:
    void DrawOverlay(engine::RenderContext& ctx) override {
        ++calls;
        sawCamera = ctx.camera != nullptr;
    }
    int calls = 0;
    // Starts true so that a false value proves DrawOverlay ran and was given no camera.
    bool sawCamera = true;
};

TEST_F(RenderSystemTest, OverlaysDrawAfterTheWorldOverAPixelView) {
    CountingOverlay overlay;
    rs.AddOverlay(&overlay, 5);
    rs.Render();  // no camera: the overlay still draws
    EXPECT_EQ(overlay.calls, 1);
    EXPECT_FALSE(overlay.sawCamera);
    const glm::mat4 px = RenderSystem::PixelView(1080, 1920);
    // The far corner of a 1080 by 1920 pixel view must map to (1, 1), the top right of clip space.
    const glm::vec4 corner = px * glm::vec4(1080.f, 1920.f, 0.f, 1.f);
    EXPECT_NEAR(corner.x, 1.f, 1e-6f);
    EXPECT_NEAR(corner.y, 1.f, 1e-6f);
    // The overlay is a local that rs knows by address, and rs outlives it as a fixture member, so
    // it is removed before the case ends. The unchanged count then shows that removal took effect.
    rs.RemoveOverlay(&overlay);
    rs.Render();
    EXPECT_EQ(overlay.calls, 1);
}

}  // namespace
