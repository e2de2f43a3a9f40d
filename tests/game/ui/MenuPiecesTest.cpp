// The small pieces of the menu and level scenes: the level title's bytes,
// the link label under a click inside and outside its link, and the title
// gag with and without what it needs.
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/UrlOpener.h"
#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/player/ExplosionEffect.h"
#include "game/ui/LevelPackNamer.h"
#include "game/ui/MenuEaterEgg.h"
#include "game/ui/OpenHyperlinkText.h"
#include "tests/game/support/StubLevel.h"
#include "tests/game/ui/MenuTestSupport.h"

using namespace menutest;

namespace {

class MenuPiecesTest : public MenuFixture {};

// "• SHIFTING •" with U+2022 (UTF-8 E2 80 A2) and one space each side; "LEVEL 7".
TEST_F(MenuPiecesTest, TheLevelTitleOfShifting7) {
    auto* level = engine::World::Get().CreateGameObject("Level")->AddComponent<StubLevel>();
    level->pack = PackName::SHIFTING;
    level->levelNumber = 7;
    engine::Canvas* canvas = MakeCanvas();
    auto* pack = MakeRect("Pack", *canvas)->gameObject().AddComponent<engine::Label>();
    auto* number = MakeRect("Number", *canvas)->gameObject().AddComponent<engine::Label>();
    auto* namer = engine::World::Get().CreateGameObject("Title")->AddComponent<LevelPackNamer>();
    namer->packText = engine::Ref<engine::Label>(pack);
    namer->levelText = engine::Ref<engine::Label>(number);
    Frame();
    EXPECT_EQ(pack->text, "\xE2\x80\xA2 SHIFTING \xE2\x80\xA2");
    EXPECT_EQ(number->text, "LEVEL 7");
}

// A click on the link opens its URL through the engine's opener; a click on
// the label beside it opens nothing.
TEST_F(MenuPiecesTest, ALinkLabelOpensOnlyTheLinkUnderTheClick) {
    auto opener = std::make_unique<engine::RecordingUrlOpener>();
    engine::RecordingUrlOpener* urls = opener.get();
    engine::UrlOpener::Use(std::move(opener));
    engine::Canvas* canvas = MakeCanvas();
    auto* label = MakeRect("Credits", *canvas, {0, 0}, {1000, 120})->gameObject().AddComponent<engine::Label>();
    label->text = "Made with <link=\"https://box2d.org\">Box2D</link> and care";
    label->fontSize = 60;
    label->gameObject().AddComponent<OpenHyperlinkText>();
    Frame();

    // Along the line's middle: a point inside the link and one on plain text.
    std::optional<glm::vec2> inside, outside;
    for (int step = 0; step < 196; ++step) {
        const float x = -490.f + 5.f * static_cast<float>(step);
        const glm::vec2 p = At({x, 0});
        if (label->FindIntersectingLink(p) >= 0)
            inside = inside.value_or(p);
        else if (!inside && label->FindIntersectingLink(At({x + 200.f, 0})) >= 0)
            outside = p;  // text before the link
    }
    ASSERT_TRUE(inside && outside);
    Tap(*outside);
    EXPECT_TRUE(urls->opened.empty());
    Tap(*inside);
    EXPECT_EQ(urls->opened, std::vector<std::string>{"https://box2d.org"});
}

// The gag needs a camera and a burst: without either it logs one error and
// makes nothing; with both, a copy bursts 5 units beyond the element and is
// gone 3 s later.
TEST_F(MenuPiecesTest, TheTitleGagBurstsACopyAndRemovesIt) {
    engine::Canvas* canvas = MakeCanvas();
    auto* egg = MakeRect("Title", *canvas, {0, 300})->gameObject().AddComponent<MenuEaterEgg>();
    engine::GameObject* burst = engine::World::Get().CreateGameObject("Burst");
    burst->AddComponent<ExplosionEffect>();
    burst->SetActive(false);
    Frame();

    egg->burst = engine::Ref<engine::GameObject>(burst);
    egg->SpawnParticles();
    EXPECT_EQ(engine::Log::Count("Error: No Main Camera for the Menu Eater Egg."), 1u);
    engine::GameObject* cameraObject = engine::World::Get().CreateGameObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform().SetPosition({0, 0, -10});
    cameraObject->AddComponent<engine::Camera>();
    egg->burst = {};
    egg->SpawnParticles();
    EXPECT_EQ(engine::Log::Count("Error: No burst template attached to the Menu Eater Egg."), 1u);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<ExplosionEffect>(true).size(), 1u) << "nothing made";

    egg->burst = engine::Ref<engine::GameObject>(burst);
    egg->SpawnParticles();
    std::vector<ExplosionEffect*> copies = engine::World::Get().FindObjectsOfType<ExplosionEffect>();
    ASSERT_EQ(copies.size(), 1u) << "the active copy";
    const glm::vec3 at = copies[0]->transform().position();
    const glm::vec3 expected =
        engine::Camera::main()->ScreenToWorldPoint(egg->transform().position()) + glm::vec3(0, 0, MenuEaterEgg::kDepth);
    EXPECT_NEAR(at.x, expected.x, 1e-4f);
    EXPECT_NEAR(at.y, expected.y, 1e-4f);
    EXPECT_NEAR(at.z, expected.z, 1e-4f);
    Frame(170);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<ExplosionEffect>().size(), 1u) << "still there before 3 s";
    Frame(20);
    EXPECT_TRUE(engine::World::Get().FindObjectsOfType<ExplosionEffect>().empty()) << "gone after 3 s";
}

}  // namespace
