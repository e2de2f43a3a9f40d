// What canvases put into the frame's draw list: where in the order, with
// which clip, colours and geometry.
#include <algorithm>
#include <limits>

#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/VectorIcon.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::Color;
using engine::IconShape;

namespace {

class UiDrawTest : public uitest::UiFixture {
protected:
    engine::Camera* MakeCamera() {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition({0.f, 0.f, -10.f});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = 5.f;
        return cam;
    }
    // The red of each quad of the last frame (every draw here is a quad).
    std::vector<float> QuadReds() const {
        std::vector<float> reds;
        const auto& v = rs.lastFrame().vertices();
        for (std::size_t i = 0; i < v.size(); i += 4) reds.push_back(v[i].color.r);
        return reds;
    }
    engine::RenderSystem rs;
};

// A camera canvas is part of the world's order: by sortOrder, then depth,
// so at the same order and farther than the sprites it is the background.
// Overlays come after the whole world, in sortOrder.
TEST_F(UiDrawTest, CanvasesTakeTheirPlaceInTheFrame) {
    engine::Camera* cam = MakeCamera();
    engine::GameObject* sprite = engine::World::Get().CreateGameObject("Sprite");
    sprite->AddComponent<engine::SpriteRenderer>()->color = Color(0.3f, 0, 0);
    engine::Canvas* dialog = MakeCanvas("Dialog", 10);
    MakeImage("DialogImage", *dialog)->color = Color(0.9f, 0, 0);
    engine::Canvas* hud = MakeCanvas("Hud", 0);
    MakeImage("HudImage", *hud)->color = Color(0.7f, 0, 0);
    engine::Canvas* background = MakeCanvas("Background", 0);
    background->renderMode = engine::CanvasRenderMode::Camera;
    background->planeDistance = 50.f;
    engine::Image* bg = MakeImage("BackgroundImage", *background);
    bg->color = Color(0.1f, 0, 0);
    auto* bgRect = bg->GetComponent<engine::RectTransform>();
    bgRect->anchorMin = {0, 0};
    bgRect->anchorMax = {1, 1};
    bgRect->sizeDelta = {0, 0};

    rs.Render();
    std::vector<float> reds = QuadReds();
    ASSERT_EQ(reds.size(), 4u);
    EXPECT_FLOAT_EQ(reds[0], 0.1f) << "the background first";
    EXPECT_FLOAT_EQ(reds[1], 0.3f);
    EXPECT_FLOAT_EQ(reds[2], 0.7f);
    EXPECT_FLOAT_EQ(reds[3], 0.9f) << "the dialog over the HUD";

    // The background fills the camera's view, 50 units in front of it.
    const auto& v = rs.lastFrame().vertices();
    const glm::vec2 half = cam->ViewHalfExtents();
    EXPECT_NEAR(v[0].position.x, -half.x, 1e-3f);
    EXPECT_NEAR(v[0].position.y, -half.y, 1e-3f);
    EXPECT_NEAR(v[2].position.x, half.x, 1e-3f);
    EXPECT_NEAR(v[2].position.y, half.y, 1e-3f);
    EXPECT_NEAR(v[0].position.z, 40.f, 1e-3f);

    // A camera canvas ordered above the sprites draws over them.
    background->sortOrder = 5;
    rs.Render();
    reds = QuadReds();
    ASSERT_EQ(reds.size(), 4u);
    EXPECT_FLOAT_EQ(reds[0], 0.3f);
    EXPECT_FLOAT_EQ(reds[1], 0.1f);
}

// A rect mask clips what is below it with a scissor of its screen bounds;
// siblings outside it are not clipped, and nothing is left clipped after.
TEST_F(UiDrawTest, RectMaskClipsItsSubtree) {
    engine::Canvas* canvas = MakeCanvas();
    engine::Image* view = MakeImage("View", *canvas, {0, 0}, {300, 200});
    view->gameObject().AddComponent<engine::RectMask2D>();
    view->color = Color(0.2f, 0, 0);
    MakeImage("Row", *view, {0, 0}, {500, 50})->color = Color(0.4f, 0, 0);
    MakeImage("Sibling", *canvas, {0, 500}, {50, 50})->color = Color(0.6f, 0, 0);
    rs.Render();
    const auto& commands = rs.lastFrame().commands();
    ASSERT_EQ(commands.size(), 2u) << "one clipped batch, one unclipped";
    EXPECT_EQ(commands[0].scissor, (engine::ScissorRect{390, 860, 300, 200}));
    EXPECT_EQ(commands[0].indexCount, 12u) << "the view and its row";
    EXPECT_FALSE(commands[1].scissor.enabled());
    EXPECT_FALSE(rs.lastFrame().scissor().enabled());
}

// Drawn alpha = the graphic's colour × its tint × every canvas group above;
// a fully transparent group draws nothing below it.
TEST_F(UiDrawTest, GroupsAndTintsMultiplyIntoTheColour) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* panel = MakeRect("Panel", *canvas);
    auto* outer = panel->gameObject().AddComponent<engine::CanvasGroup>();
    outer->alpha = 0.5f;
    engine::Image* image = MakeImage("Image", *panel);
    image->gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    image->color = Color(1.f, 1.f, 1.f, 0.8f);
    image->CrossFadeColor(Color(0.5f, 1.f, 1.f, 0.5f), 0.f, true, true);
    rs.Render();
    ASSERT_EQ(rs.lastFrame().vertices().size(), 4u);
    const glm::vec4 c = rs.lastFrame().vertices()[0].color;
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.8f * 0.5f * 0.25f);
    outer->alpha = 0.f;
    rs.Render();
    EXPECT_TRUE(rs.lastFrame().vertices().empty());
}

// Every icon draws inside its square (give or take the one-pixel fringe),
// and draws the same at any size, scaled.
TEST_F(UiDrawTest, IconsFillTheirSquareAtAnySize) {
    engine::Canvas* canvas = MakeCanvas();
    engine::Image* image = MakeImage("Icon", *canvas, {0, 0}, {300, 200});
    for (const auto& [name, icon] : engine::EnumTraits<IconShape>::Values()) {
        if (icon == IconShape::None) continue;
        image->SetIcon(icon);
        glm::vec2 lo{0.f}, hi{0.f};
        std::size_t count[2] = {0, 0};
        for (int pass = 0; pass < 2; ++pass) {
            image->GetComponent<engine::RectTransform>()->sizeDelta =
                pass == 0 ? glm::vec2(300, 200) : glm::vec2(60, 40);
            rs.Render();
            const auto& v = rs.lastFrame().vertices();
            count[pass] = v.size();
            glm::vec2 l{std::numeric_limits<float>::max()}, h{std::numeric_limits<float>::lowest()};
            for (const engine::Vertex& vx : v) {
                l = glm::min(l, glm::vec2(vx.position));
                h = glm::max(h, glm::vec2(vx.position));
            }
            if (pass == 0) {
                lo = l;
                hi = h;
            }
        }
        ASSERT_GT(count[0], 0u) << name;
        EXPECT_EQ(count[0], count[1]) << name << ": the same geometry at any size";
        // The 200-pixel square about the centre, plus the fringe (half a
        // pixel, longer at a sharp point's mitre).
        EXPECT_GE(lo.x, 440.f - 1.5f) << name;
        EXPECT_GE(lo.y, 860.f - 1.5f) << name;
        EXPECT_LE(hi.x, 640.f + 1.5f) << name;
        EXPECT_LE(hi.y, 1060.f + 1.5f) << name;
        EXPECT_GT(hi.x - lo.x, 100.f) << name << " is not a speck";
    }
}

// A label's glyphs take the label's colour, a <color> span its own; the
// group's alpha applies to both.
TEST_F(UiDrawTest, LabelGlyphsCarryTheirColours) {
    if (!engine::Font::Default()) GTEST_SKIP() << "no font installed";
    engine::Canvas* canvas = MakeCanvas();
    canvas->gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    auto* label = MakeRect("Label", *canvas, {0, 0}, {600, 100})->gameObject().AddComponent<engine::Label>();
    label->text = "A<color=#00FF00>B</color>";
    label->color = Color(1.f, 0.f, 0.f, 1.f);
    rs.Render();
    const auto& v = rs.lastFrame().vertices();
    ASSERT_EQ(v.size(), 8u);
    EXPECT_EQ(v[0].color, glm::vec4(1.f, 0.f, 0.f, 0.5f));
    EXPECT_EQ(v[4].color, glm::vec4(0.f, 1.f, 0.f, 0.5f));
    EXPECT_EQ(v[0].shape.x, engine::kShapeGlyph);
}

}  // namespace
