#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::Color;
using engine::TrailRenderer;
using engine::World;

namespace {

class TrailRendererTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        MakeCamera(5.f);
        engine::Engine::Get().AddSystem(&rs);
        trail = World::Get().CreateGameObject("trail")->AddComponent<TrailRenderer>();
        trail->time = 0.5f;
        trail->minVertexDistance = 0.1f;
        trail->startWidth = 0.2f;
        trail->endWidth = 0.f;
    }
    // One frame after moving the object to x.
    void MoveTo(float x) {
        trail->transform().SetPosition({x, 0.f, 0.f});
        engine::Engine::Get().RunFrame();
    }
    int Segments() const { return static_cast<int>(rs.lastFrame().indices().size() / 6); }
    // The session's, so the engine never holds a system the fixture took with it.
    engine::RenderSystem& rs = engine::SessionState::Current().Get<engine::RenderSystem>();
    TrailRenderer* trail = nullptr;
};

TEST_F(TrailRendererTest, PointsFollowMovementAndExpireWithGameTime) {
    MoveTo(0.f);
    MoveTo(0.05f);  // closer than minVertexDistance: no new point
    EXPECT_EQ(trail->positionCount(), 1);
    MoveTo(0.2f);
    MoveTo(0.4f);
    EXPECT_EQ(trail->positionCount(), 3);
    EXPECT_EQ(Segments(), 3) << "three points and the live end at the object";
    for (int i = 0; i < 40; ++i) engine::Engine::Get().RunFrame();  // ~0.67 s standing still
    EXPECT_EQ(trail->positionCount(), 0);
    trail->Clear();
    MoveTo(1.f);
    EXPECT_EQ(trail->positionCount(), 1);
}

// The ribbon is widest at the object and fades along the gradient.
TEST_F(TrailRendererTest, WidthAndColourRunFromHeadToTail) {
    trail->colorGradient = engine::Gradient::Between(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
    EXPECT_FLOAT_EQ(trail->WidthAt(0.f), 0.2f);
    EXPECT_FLOAT_EQ(trail->WidthAt(1.f), 0.f);
    // At the tail the curve gives 0.5, and the multiplier of 2 makes that 1. With endWidth still
    // in force the result would be 0.
    trail->widthCurve = engine::Curve::Linear(1.f, 0.5f);
    trail->widthMultiplier = 2.f;
    EXPECT_FLOAT_EQ(trail->WidthAt(1.f), 1.f) << "the curve replaces start/end";
    MoveTo(0.f);
    // Fifteen frames last about 0.25 s, half the lifetime of 0.5 s, so the oldest point is partly
    // faded but has not expired.
    for (int i = 0; i < 15; ++i) MoveTo(0.2f * static_cast<float>(i + 1));
    const auto& v = rs.lastFrame().vertices();
    ASSERT_GE(v.size(), 4u);
    EXPECT_LT(v.front().color.a, v.back().color.a) << "older end more transparent";
    EXPECT_FLOAT_EQ(v.back().color.a, 1.f) << "the live end is new";
}

// Emission off and on again: old points stay, and no segment crosses the gap.
TEST_F(TrailRendererTest, EmissionGapLeavesNoStreak) {
    MoveTo(0.f);
    MoveTo(0.2f);
    trail->emitting = false;
    MoveTo(3.f);  // the ball is carried across the level
    EXPECT_EQ(trail->positionCount(), 2);
    EXPECT_EQ(Segments(), 1) << "only the old piece, detached from the object";
    trail->emitting = true;
    // The object stays at 3 for this frame, so the new piece starts there with the third point,
    // and 3.2 adds the fourth.
    MoveTo(3.f);
    MoveTo(3.2f);
    EXPECT_EQ(trail->positionCount(), 4);
    for (const engine::Vertex& vtx : rs.lastFrame().vertices())
        EXPECT_TRUE(vtx.position.x < 0.5f || vtx.position.x > 2.5f) << "a vertex in the gap at x " << vtx.position.x;
    EXPECT_EQ(Segments(), 3) << "old piece 1, new piece 1 plus the live end";
}

}  // namespace
