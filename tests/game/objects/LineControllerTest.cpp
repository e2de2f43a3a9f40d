// The aim line's tiling: one cell of the pattern per width of line, on the
// renderer's own material, refreshed in the frame the positions change;
// off with the game controller's scaleAim; a line without width keeps its
// last tiling instead of sending infinity to the shader.
#include <gtest/gtest.h>

#include <glm/vec4.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "game/objects/LineController.h"
#include "tests/game/objects/ObjectsFixture.h"

namespace objects_test {
namespace {

class LineControllerTest : public LevelObjectsTest {
protected:
    engine::LineRenderer* MakeLine(glm::vec3 from, glm::vec3 to, float width) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Aim");
        line_ = go->AddComponent<engine::LineRenderer>();
        line_->positions = {from, (from + to) * 0.5f, to};
        line_->widthMultiplier = width;
        controller_ = go->AddComponent<LineController>();
        return line_;
    }
    glm::vec4 Tiling() const { return line_->drawMaterial().GetVector("_tiling"); }

    engine::LineRenderer* line_ = nullptr;
    LineController* controller_ = nullptr;
};

TEST_F(LineControllerTest, OneCellPerWidthOfLine) {
    // 2 units long (z does not count), width multiplier 0.5.
    MakeLine({1.f, 1.f, 0.f}, {1.f + 1.2f, 1.f - 1.6f, 3.f}, 0.5f);
    Frames(1);
    EXPECT_EQ(Tiling(), glm::vec4(4.f, 1.f, 0.f, 0.f));
    EXPECT_TRUE(line_->HasOwnMaterial()) << "only this line's own material changes";

    // Positions set during Update show in the same frame's tiling.
    line_->positions.back() = {1.f, 4.f, 0.f};
    Frames(1);
    EXPECT_EQ(Tiling(), glm::vec4(6.f, 1.f, 0.f, 0.f));
}

TEST_F(LineControllerTest, ALineWithoutWidthOrLengthKeepsItsLastTiling) {
    MakeLine({0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f);
    Frames(1);
    line_->widthMultiplier = 0.f;
    Frames(1);
    EXPECT_EQ(Tiling(), glm::vec4(4.f, 1.f, 0.f, 0.f));
    line_->widthMultiplier = 0.5f;
    line_->positions.resize(1);
    Frames(1);
    EXPECT_EQ(Tiling(), glm::vec4(4.f, 1.f, 0.f, 0.f));
}

TEST_F(LineControllerTest, ScaleAimOffLeavesTheMaterialsOwnTiling) {
    controller->scaleAim = false;
    MakeLine({0.f, 0.f, 0.f}, {0.f, 2.f, 0.f}, 0.5f);
    Frames(3);
    EXPECT_FALSE(controller_->enabled());
    EXPECT_EQ(Tiling(), glm::vec4(0.f)) << "never written";
}

TEST_F(LineControllerTest, WithoutALineRendererItSaysSo) {
    engine::World::Get().CreateGameObject("Bare")->AddComponent<LineController>();
    Frames(2);
    EXPECT_TRUE(engine::Log::Contains("Error: No Line Renderer attached to the Line Controller of Bare."));
}

}  // namespace
}  // namespace objects_test
