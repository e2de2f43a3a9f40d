// The palette's run-long cache, the level colour, and how shapes paint and
// layer themselves when created.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/BackgroundInfo.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelController.h"
#include "game/objects/BasicRectangle.h"
#include "game/objects/Circle.h"
#include "game/objects/ColorRectangle.h"
#include "game/objects/PlayerColorUtils.h"
#include "game/objects/WallRectangle.h"
#include "tests/game/support/StubLevel.h"
#include "tests/support/EngineTest.h"

namespace {

// Compares with a tolerance because the expected values are rounded products such as 0.8 × 0.7. A
// mismatch is reported from these lines, not the caller's, so a caller that loops should add a
// SCOPED_TRACE.
void ExpectColor(const engine::Color& got, const engine::Color& want) {
    EXPECT_NEAR(got.r, want.r, 1e-5f);
    EXPECT_NEAR(got.g, want.g, 1e-5f);
    EXPECT_NEAR(got.b, want.b, 1e-5f);
    EXPECT_NEAR(got.a, want.a, 1e-5f);
}

// The palette lookups take no level argument, so each test first puts a level in the world with
// MakeLevel and only then asks for colours or creates shapes.
class PaletteTest : public enginetest::QuietEngineTest {
protected:
    // A level whose effect colour is `color` and brightness `brightness`.
    StubLevel* MakeLevel(engine::Color color, float brightness) {
        auto* level = engine::World::Get().CreateGameObject("Level")->AddComponent<StubLevel>();
        auto info = std::make_shared<BackgroundInfo>();
        info->effectColor = color;
        level->SetBackground(info);
        // Each level gets a settings object of its own, so two levels in one test can differ in
        // brightness.
        level->levelSettings = std::make_shared<LevelBasicSettings>();
        level->levelSettings->colorBrightness = brightness;
        return level;
    }
};

// The two levels differ in both effect colour and brightness, which tells cached values from those
// worked out afresh. WHITE and NONE are not dimmed at all.
TEST_F(PaletteTest, ConstantsHoldInEveryLevelAndThePaletteKeepsItsFirstBrightness) {
    StubLevel* first = MakeLevel({0.5f, 1.f, 0.25f, 0.3f}, 0.8f);
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::NONE), {0, 0, 0, 0});
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::WHITE), {1, 1, 1, 1});
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::RED), {0.8f, 0, 0, 1});
    // The effect colour (0.5, 1, 0.25) times 0.8 gives (0.4, 0.8, 0.2). The alpha comes back as 1,
    // not the 0.3 of the effect colour.
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::BACKGROUND), {0.4f, 0.8f, 0.2f, 1});

    // The next level is dimmer: the cached palette stays, the background follows.
    engine::World::Get().DestroyImmediate(&first->gameObject());
    // The first level is destroyed at once, before this one is made, so the lookups below find
    // only the dimmer level.
    MakeLevel({1.f, 1.f, 1.f, 1.f}, 0.5f);
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::RED), {0.8f, 0, 0, 1});
    // GREEN was not asked for under the first level, so it takes the present 0.5 while RED keeps
    // 0.8. The cache therefore fills colour by colour at the first request, not all together.
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::GREEN), {0, 0.5f, 0, 1});
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::BACKGROUND), {0.5f, 0.5f, 0.5f, 1});
    ExpectColor(PlayerColorUtils::GetColor(PlayerColor::WHITE), {1, 1, 1, 1});
}

// The wanted values are base channels times 0.8: ORANGE has 0.7 green, giving 0.56, and PURPLE has
// 0.5 and 0.8, giving 0.4 and 0.64. The cache must be empty at the start, since a GREEN still held
// at 0.5 from the test above would fail its row.
TEST_F(PaletteTest, PaletteTableAtBrightnessPointEight) {
    MakeLevel(engine::Color::White(), 0.8f);
    const struct {
        PlayerColor color;
        engine::Color want;
    } cases[] = {
        {PlayerColor::RED, {0.8f, 0, 0, 1}},
        {PlayerColor::GREEN, {0, 0.8f, 0, 1}},
        {PlayerColor::BLUE, {0, 0, 0.8f, 1}},
        {PlayerColor::CYAN, {0, 0.8f, 0.8f, 1}},
        {PlayerColor::ORANGE, {0.8f, 0.56f, 0, 1}},
        {PlayerColor::PURPLE, {0.8f, 0.4f, 0.64f, 1}},
        {PlayerColor::YELLOW, {0.8f, 0.7372549f, 0.0125490f, 1}},
        {PlayerColor::MAGENTA, {0.8f, 0, 0.8f, 1}},
    };
    for (const auto& c : cases) {
        // Names the failing row by its enum number, which ExpectColor can't show.
        SCOPED_TRACE(static_cast<int>(c.color));
        ExpectColor(PlayerColorUtils::GetColor(c.color), c.want);
    }
}

TEST_F(PaletteTest, GradientFadesThePaletteColourOut) {
    MakeLevel(engine::Color::White(), 0.8f);
    const engine::Gradient g = PlayerColorUtils::GetGradient(PlayerColor::BLUE);
    ExpectColor(g.Evaluate(0.f), {0, 0, 0.8f, 1});
    // The colour is still fully opaque at 0.3, so the fade begins no earlier than that. At 1 only
    // the alpha has gone to 0, while the blue stays 0.8.
    ExpectColor(g.Evaluate(0.3f), {0, 0, 0.8f, 1});
    ExpectColor(g.Evaluate(1.f), {0, 0, 0.8f, 0});
}

TEST_F(PaletteTest, ShapesPaintAndLayerThemselvesWhenCreated) {
    MakeLevel({1.f, 0.5f, 0.f, 0.6f}, 0.5f);
    auto& world = engine::World::Get();

    engine::GameObject* rect = world.CreateGameObject("Rect");
    // The renderer goes on before the shape because painting happens as the shape is added: no
    // frame runs in this test, and the colour is checked straight afterwards.
    rect->AddComponent<engine::SpriteRenderer>();
    rect->AddComponent<BasicRectangle>();
    EXPECT_EQ(rect->layer, Shape::colLayer);
    // (1, 0.5, 0) times 0.5 gives (0.5, 0.25, 0). A shape keeps the effect colour's alpha of 0.6,
    // unlike the BACKGROUND lookup, which returns 1.
    ExpectColor(rect->GetComponent<engine::SpriteRenderer>()->drawMaterial().color(), {0.5f, 0.25f, 0.f, 0.6f});

    engine::GameObject* wall = world.CreateGameObject("Wall");
    wall->AddComponent<WallRectangle>();  // no renderer: nothing to paint
    EXPECT_EQ(wall->tag, "Wall");
    EXPECT_EQ(wall->layer, Shape::colLayer);

    // A circle takes the layer but keeps its own colour.
    engine::GameObject* circle = world.CreateGameObject("Circle");
    auto* circleRend = circle->AddComponent<engine::SpriteRenderer>();
    auto* shape = circle->AddComponent<Circle>();
    // Runs the setup by hand, so the checks below hold after it without a frame.
    shape->SetupAwake();
    EXPECT_EQ(circle->layer, Shape::colLayer);
    ExpectColor(circleRend->drawMaterial().color(), engine::Color::White());
}

TEST_F(PaletteTest, ShapeOverridesAndTheMaterialsOwnAlpha) {
    MakeLevel({1.f, 1.f, 1.f, 1.f}, 0.8f);
    engine::GameObject* obj = engine::World::Get().CreateGameObject("Faded");
    auto* rend = obj->AddComponent<engine::SpriteRenderer>();
    // The alpha is set before the shape is added, so it must also survive the shape's creation to
    // be read by GetColor.
    rend->material().SetColor({1, 1, 1, 0.25f});  // mid-fade
    auto* shape = obj->AddComponent<Circle>();
    shape->overrideAlpha = false;
    shape->overrideColor = true;
    shape->newColor = {0.f, 1.f, 0.5f, 1.f};
    shape->overrideBrightness = true;
    shape->newBrightness = 0.5f;
    // newColor times newBrightness is (0, 1, 0.5) × 0.5 = (0, 0.5, 0.25); the level's 0.8 would
    // have given (0, 0.8, 0.4). With overrideAlpha off, the alpha is the material's 0.25 and not
    // newColor's 1.
    ExpectColor(shape->GetColor(), {0.f, 0.5f, 0.25f, 0.25f});
}

TEST_F(PaletteTest, ShapeWithoutBackgroundInfoIsWhiteWithAnError) {
    StubLevel* level = MakeLevel(engine::Color::White(), 0.8f);
    // The info is removed before the rectangle exists, since the shape reads it while being
    // created. The level itself stays.
    level->SetBackground(nullptr);
    engine::GameObject* obj = engine::World::Get().CreateGameObject("Rect");
    obj->AddComponent<engine::SpriteRenderer>();
    obj->AddComponent<BasicRectangle>();
    // Plain white shows that the fallback is not dimmed, as 0.8 brightness would have made it
    // grey.
    ExpectColor(obj->GetComponent<engine::SpriteRenderer>()->drawMaterial().color(), engine::Color::White());
    EXPECT_TRUE(engine::Log::Contains("Level controler has no backgorund info."));
}

TEST_F(PaletteTest, ColourChangerSizesItsBorderAndPaintsItsInside) {
    MakeLevel(engine::Color::White(), 0.8f);
    auto& world = engine::World::Get();
    engine::GameObject* root = world.CreateGameObject("Changer");
    engine::GameObject* square = world.CreateGameObject("Square");
    square->transform().SetParent(&root->transform());
    square->transform().SetLocalScale({3.f, 1.f, 1.f});
    engine::GameObject* border = world.CreateGameObject("Border");
    border->transform().SetParent(&root->transform());
    engine::GameObject* inside = world.CreateGameObject("Inside");
    inside->transform().SetParent(&square->transform());

    // The references are filled in after the component is added, so the sizing and painting
    // checked below rest on the frame that follows.
    auto* changer = root->AddComponent<ColorRectangle>();
    changer->borderRend = engine::Ref<engine::SpriteRenderer>(*border->AddComponent<engine::SpriteRenderer>());
    changer->insideRend = engine::Ref<engine::SpriteRenderer>(*inside->AddComponent<engine::SpriteRenderer>());
    changer->squareObject = engine::Ref<engine::Transform>(square->transform());
    changer->insideColor = PlayerColor::CYAN;
    engine::Engine::Get().RunFrame();

    // The expected size is twice the square's local scale: (3, 1) gives 6 by 2.
    EXPECT_FLOAT_EQ(changer->borderRend->size.x, 6.f);
    EXPECT_FLOAT_EQ(changer->borderRend->size.y, 2.f);
    // CYAN at brightness 0.8. The inside is painted through the renderer's own colour field, where
    // the shapes above are checked through the material.
    ExpectColor(changer->insideRend->color, {0.f, 0.8f, 0.8f, 1.f});

    // Without a border it reports and leaves the inside alone.
    engine::GameObject* broken = world.CreateGameObject("Broken");
    auto* bare = broken->AddComponent<ColorRectangle>();
    // insideRend is set and RED chosen, so the white found at the end means that the painting was
    // never reached, not that there was nothing to paint.
    bare->insideRend = engine::Ref<engine::SpriteRenderer>(*broken->AddComponent<engine::SpriteRenderer>());
    bare->insideColor = PlayerColor::RED;
    engine::Engine::Get().RunFrame();
    EXPECT_TRUE(engine::Log::Contains("Error: Rectangle needs a sprite renderer attached."));
    ExpectColor(bare->insideRend->color, engine::Color::White());
}

}  // namespace
