// The special rectangles: the ghost's colour and pattern parameters, the two
// breakables breaking on the ball and coming back at a death or a reload,
// and the two blinkers' phases on real time after the level's start effects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/content/Prefab.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteMask.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/BackgroundInfo.h"
#include "game/effects/EffectManager.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelController.h"
#include "game/objects/BlinkingColorRectangle.h"
#include "game/objects/BlinkingRectangle.h"
#include "game/objects/BreakableColorRectangle.h"
#include "game/objects/BreakableRectangle.h"
#include "game/objects/GhostRectangle.h"
#include "game/objects/PlayerColorUtils.h"
#include "tests/game/effects/EffectTestSupport.h"
#include "tests/game/support/StubLevel.h"
#include "tests/support/EngineTest.h"

namespace {}  // namespace

namespace {

using effecttest::kFrame;

class RectangleFamily : public effecttest::FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        level = engine::World::Get().CreateGameObject("Level")->AddComponent<StubLevel>();
        auto info = std::make_shared<BackgroundInfo>();
        info->effectColor = {1.f, 0.5f, 0.f, 1.f};
        level->SetBackground(info);
        level->levelSettings = std::make_shared<LevelBasicSettings>();  // brightness 0.8
    }

    // Built the way a scene builds an object: fields first, then Awake.
    template <typename T>
    static T* MakeWith(engine::GameObject* go, const std::function<void(T&)>& author) {
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        T* t = go->AddComponent<T>();
        author(*t);
        world.EndBatch();
        return t;
    }
    // The level's start effects: one manager with a start effect of `seconds`.
    static void StartEffectsOf(float seconds) {
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        auto* m = MakeObject("Animated")->AddComponent<EffectManager>();
        EffectPropertiesBase fade;
        fade.effect = Effect::FADE;
        fade.effectTime = seconds;
        m->startEffects = {fade};
        world.EndBatch();
    }
    static engine::Collision2D TouchBy(engine::GameObject* other) {
        engine::Collision2D c;
        c.otherCollider = other->GetComponent<engine::Collider2D>();
        return c;
    }
    engine::GameObject* MakeBall(const char* tag = "Player") {
        engine::GameObject* ball = MakeObject("Ball");
        ball->tag = tag;
        ball->AddComponent<engine::CircleCollider2D>()->radius = 0.25f;
        return ball;
    }

    StubLevel* level = nullptr;
};

const engine::Color kRed{0.8f, 0.f, 0.f, 1.f};     // RED at brightness 0.8
const engine::Color kGreen{0.f, 0.8f, 0.f, 1.f};   // GREEN
const engine::Color kShape{0.8f, 0.4f, 0.f, 1.f};  // the level colour (1, 0.5, 0) × 0.8

// ---- ghost ----

TEST_F(RectangleFamily, GhostPaintsItsColourAndHandsThePatternItsWorldSize) {
    engine::GameObject* parent = MakeObject("Group", false);
    parent->transform().SetLocalScale({2.f, 2.f, 1.f});
    engine::GameObject* go = MakeObject("Ghost");
    go->transform().SetParent(&parent->transform(), false);
    go->transform().SetLocalScale({1.5f, 0.5f, 1.f});
    GhostRectangle* ghost = MakeWith<GhostRectangle>(go, [go](GhostRectangle& g) {
        g.rend = go->GetComponent<engine::SpriteRenderer>();
        g.color = PlayerColor::RED;
        g.offset = {0.25f, -1.f};
    });
    EXPECT_EQ(ghost->color, PlayerColor::RED) << "what the ball compares its own colour with";
    const engine::Material& m = go->GetComponent<engine::SpriteRenderer>()->material();
    EXPECT_EQ(m.color(), kRed);
    EXPECT_EQ(m.GetVector("_scale"), glm::vec4(3.f, 1.f, 1.f, 0.f));
    EXPECT_FLOAT_EQ(m.GetFloat("_rotation"), 45.f);
    EXPECT_EQ(m.GetVector("_Offset"), glm::vec4(0.25f, -1.f, 0.f, 0.f));

    // Without a renderer it reports and stops.
    engine::Log::ClearBuffer();
    MakeWith<GhostRectangle>(MakeObject("Bare ghost"), [](GhostRectangle&) {});
    EXPECT_EQ(engine::Log::Count("Error: Rectangle needs a sprite renderer attached."), 1u);
}

// ---- breakables ----

TEST_F(RectangleFamily, BreakableBreaksWhenTheBallHitsItAndIsWholeAtTheNextDeathOrReload) {
    engine::GameObject* go = MakeObject("Breakable", false);
    go->transform().SetPosition({0.f, 2.f, 0.f});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    auto* mask = go->AddComponent<engine::SpriteMask>();
    auto* breakable = go->AddComponent<BreakableRectangle>();  // both left empty: taken from the object
    engine::GameObject* ball = MakeBall();
    auto* body = ball->AddComponent<engine::Rigidbody2D>();
    body->SetVelocity({0.f, 6.f});
    Frame();  // Start: references filled, resets subscribed
    EXPECT_EQ(breakable->col.Get(), box);
    EXPECT_EQ(breakable->spriteMask.Get(), mask);

    for (int i = 0; i < 64 && box->enabled(); ++i) Frame();
    EXPECT_FALSE(box->enabled()) << "the ball's contact breaks it";
    EXPECT_FALSE(mask->enabled());
    Run(0.25);
    EXPECT_FALSE(box->enabled()) << "broken while the ball flies on";

    level->InvokePlayerDied();
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(mask->enabled());
    breakable->OnCollisionEnter2D(TouchBy(ball));
    EXPECT_FALSE(box->enabled());
    level->InvokeMiddleReload();
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(mask->enabled());

    // Anything but the ball leaves it whole.
    breakable->OnCollisionEnter2D(TouchBy(MakeBall("Enemy")));
    EXPECT_TRUE(box->enabled());
}

TEST_F(RectangleFamily, ColouredBreakableIsWholeAgainAfterADeathOnItself) {
    engine::GameObject* go = MakeObject("BreakColor");
    go->tag = "BreakColor";
    go->transform().SetLocalScale({2.f, 0.5f, 1.f});
    auto* box = go->AddComponent<engine::BoxCollider2D>();
    BreakableColorRectangle* b = MakeWith<BreakableColorRectangle>(go, [](BreakableColorRectangle& r) {
        r.objectColor = PlayerColor::GREEN;
        r.offset = {0.5f, 0.f};
    });
    auto* rend = go->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(b->col.Get(), box);
    EXPECT_EQ(b->objectRenderer.Get(), rend);
    EXPECT_EQ(rend->material().color(), kGreen);
    EXPECT_EQ(rend->material().GetVector("_scale"), glm::vec4(2.f, 0.5f, 1.f, 0.f));
    EXPECT_EQ(rend->material().GetVector("_Offset"), glm::vec4(0.5f, 0.f, 0.f, 0.f));

    engine::GameObject* ball = MakeBall();
    Frame();
    b->OnCollisionEnter2D(TouchBy(ball));
    EXPECT_FALSE(box->enabled()) << "any ball breaks it, whatever its colour";
    EXPECT_FALSE(rend->enabled());

    // The ball dies on this very rectangle: its death may reset the
    // rectangle before the rectangle's own contact breaks it in that step.
    level->InvokePlayerDied();
    EXPECT_TRUE(box->enabled());
    b->OnCollisionEnter2D(TouchBy(ball));
    EXPECT_FALSE(rend->enabled());
    Frame();
    EXPECT_TRUE(box->enabled()) << "whole again one frame after the reset";
    EXPECT_TRUE(rend->enabled());

    b->OnCollisionEnter2D(TouchBy(ball));
    level->InvokeMiddleReload();
    EXPECT_TRUE(rend->enabled());
}

// ---- blinkers ----

// Hostile (level colour, "Enemy") and harmless (white, "Untagged") phases:
// the creation phase until the level's start effects are over, then the
// other phase, then a switch every blinkTime seconds of real time.
TEST_F(RectangleFamily, BlinkingRectangleSwitchesAfterTheStartEffectsThenOnRealTime) {
    for (const bool startEnemy : {true, false}) {
        SCOPED_TRACE(startEnemy ? "starts hostile" : "starts harmless");
        enginetest::StartCaseAfresh();
        EffectManager::ResetDurations();
        SetUp();
        StartEffectsOf(0.5f);
        engine::GameObject* go = MakeObject("Blinker");
        BlinkingRectangle* blink = MakeWith<BlinkingRectangle>(go, [go, startEnemy](BlinkingRectangle& r) {
            r.rend = go->GetComponent<engine::SpriteRenderer>();
            r.blinkTime = 0.25f;
            r.startEnemy = startEnemy;
        });
        const engine::Material& m = go->GetComponent<engine::SpriteRenderer>()->material();
        auto expectPhase = [&](bool hostile) {
            EXPECT_EQ(blink->isEnemyPhase(), hostile);
            EXPECT_EQ(go->tag, hostile ? "Enemy" : "Untagged");
            EXPECT_EQ(m.color(), hostile ? kShape : engine::Color::White());
        };
        EXPECT_EQ(go->layer, 8);
        expectPhase(startEnemy);
        Frame();  // Start, in frame 1: the wait for the start effects begins
        Run(0.5 - kFrame);
        expectPhase(startEnemy);
        Frame();
        expectPhase(!startEnemy);
        // Slow motion stretches game time, not the beat.
        engine::Time::SetTimeScale(0.25f);
        Run(0.25 - kFrame);
        expectPhase(!startEnemy);
        Frame();
        expectPhase(startEnemy);
        engine::Time::SetTimeScale(0.f);  // a pause does not stop it either
        Run(0.25);
        expectPhase(!startEnemy);
        engine::Time::SetTimeScale(1.f);

        // Deaths leave it be; the level's end freezes it where it is.
        level->InvokePlayerDied();
        Run(0.25);
        expectPhase(startEnemy);
        level->InvokeStartedEnd();
        Run(1.0);
        expectPhase(startEnemy);
    }
}

TEST_F(RectangleFamily, BlinkingRectangleWithoutItsRendererTakesItsOwnOrBlinksTheTagAlone) {
    engine::GameObject* go = MakeObject("Blinker");
    BlinkingRectangle* blink = MakeWith<BlinkingRectangle>(go, [](BlinkingRectangle& r) { r.blinkTime = 0.25f; });
    EXPECT_EQ(engine::Log::Count("No Sprite renderer attached to the Blinking Rectangle Script."), 1u);
    EXPECT_EQ(blink->rend.Get(), go->GetComponent<engine::RendererComponent>());
    EXPECT_EQ(go->GetComponent<engine::SpriteRenderer>()->material().color(), kShape);

    engine::GameObject* bare = MakeObject("Bare blinker", false);
    MakeWith<BlinkingRectangle>(bare, [](BlinkingRectangle& r) { r.blinkTime = 0.25f; });
    EXPECT_EQ(bare->tag, "Enemy");
    Run(2 * kFrame);
    EXPECT_EQ(bare->tag, "Untagged");
}

class BlinkingColour : public RectangleFamily {
protected:
    // A colour changer: the object touched (tagged "Color") holds the
    // component, a border and an inside as children, and a body square.
    BlinkingColorRectangle* Make(bool startEnemy, bool withBorder = true) {
        engine::GameObject* go = MakeObject("Changer", false);
        go->tag = "Color";
        border = MakeObject("Border");
        inside = MakeObject("Inside");
        square = MakeObject("Square", false);
        for (engine::GameObject* child : {border, inside, square}) child->transform().SetParent(&go->transform());
        square->transform().SetLocalScale({2.f, 1.f, 1.f});
        return MakeWith<BlinkingColorRectangle>(go, [&, startEnemy, withBorder](BlinkingColorRectangle& r) {
            if (withBorder) r.borderRend = border->GetComponent<engine::SpriteRenderer>();
            r.insideRend = inside->GetComponent<engine::SpriteRenderer>();
            r.squareObject = &square->transform();
            r.borderThickness = 0.5f;
            r.insideColor = PlayerColor::GREEN;
            r.mainPColor = PlayerColor::GREEN;
            r.altPColor = PlayerColor::RED;
            r.blinkTime = 0.25f;
            r.startEnemy = startEnemy;
        });
    }
    engine::Color InsideShows() const { return inside->GetComponent<engine::SpriteRenderer>()->color; }
    engine::GameObject *border = nullptr, *inside = nullptr, *square = nullptr;
};

TEST_F(BlinkingColour, SwitchesBetweenItsTwoColoursAndTheBallTakesTheOneShown) {
    for (const bool startEnemy : {true, false}) {
        SCOPED_TRACE(startEnemy ? "starts with the alternate colour" : "starts with the main colour");
        enginetest::StartCaseAfresh();
        EffectManager::ResetDurations();
        SetUp();
        StartEffectsOf(0.25f);
        BlinkingColorRectangle* r = Make(startEnemy);
        auto expectPhase = [&](bool main) {
            EXPECT_EQ(r->isMainPhase(), main);
            EXPECT_EQ(r->insideColor, main ? PlayerColor::GREEN : PlayerColor::RED);
            EXPECT_EQ(InsideShows(), main ? kGreen : kRed);
        };
        EXPECT_EQ(border->GetComponent<engine::SpriteRenderer>()->size, glm::vec2(4.f, 2.f));
        expectPhase(!startEnemy);
        Frame();
        Run(0.25);
        expectPhase(startEnemy);
        Run(0.25);
        expectPhase(!startEnemy);
        level->InvokeStartedEnd();
        Run(1.0);
        expectPhase(!startEnemy);
    }
}

TEST_F(BlinkingColour, ShowsWhatTheBallTakesEvenWhenTheAuthoredInsideColourDiffers) {
    StartEffectsOf(0.f);
    engine::World& world = engine::World::Get();
    world.BeginBatch();
    BlinkingColorRectangle* r = Make(true);
    r->insideColor = PlayerColor::BLUE;  // authored apart from mainPColor
    world.EndBatch();
    Run(2 * kFrame);
    ASSERT_TRUE(r->isMainPhase());
    EXPECT_EQ(r->insideColor, PlayerColor::GREEN);
    EXPECT_EQ(InsideShows(), kGreen);
}

TEST_F(BlinkingColour, WithoutABorderItReportsAndDoesNotBlink) {
    BlinkingColorRectangle* r = Make(true, false);
    EXPECT_EQ(engine::Log::Count("Error: Rectangle needs a renderer attached."), 1u);
    const engine::Color shown = InsideShows();
    Run(1.0);
    EXPECT_EQ(InsideShows(), shown);
    EXPECT_EQ(r->insideColor, PlayerColor::GREEN);
}

// ---- the shipped prefabs ----

// Each prefab loads, puts the object the ball touches on the shapes' layer
// with the tag the contact rules read, has a collider and renderer, and an
// effect manager whose fades reach a renderer; the three colour-gated kinds
// draw with three different patterns.
TEST_F(RectangleFamily, ShippedRectanglePrefabsAreCompleteAndTellTheirKindsApartByPattern) {
    struct Case {
        const char* path;
        const char* touched;  // child path of the object with the collider ("" the root)
        const char* tag;
        const char* shader;  // of the renderer that shows the kind
    };
    const Case cases[] = {
        {"content/prefabs/Rectangle.json", "", "Untagged", "sprite"},
        {"content/prefabs/EnemyRectangle.json", "", "Enemy", "sprite"},
        {"content/prefabs/WallRectangle.json", "", "Wall", "sprite"},
        {"content/prefabs/ColorChanger.json", "Square", "Color", "sprite"},
        {"content/prefabs/BlinkingColorRectangle.json", "Square", "Color", "sprite"},
        {"content/prefabs/GhostArea.json", "", "Ghost", "ghost_stripes"},
        {"content/prefabs/BreakableRectangle.json", "", "Untagged", "breakable_dots"},
        {"content/prefabs/BreakColorRectangle.json", "", "BreakColor", "breakable_dots"},
        {"content/prefabs/BlinkingRectangle.json", "", "Enemy", "sprite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::Log::ClearBuffer();
        std::vector<std::string> errors;
        std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read(c.path, errors);
        ASSERT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
        engine::GameObject* root = prefab->Instantiate();
        engine::GameObject* touched = *c.touched ? &root->transform().Find(c.touched)->gameObject() : root;
        EXPECT_EQ(touched->tag, c.tag);
        EXPECT_EQ(touched->layer, 8);
        EXPECT_TRUE(touched->GetComponent<engine::Collider2D>());
        auto* manager = root->GetComponent<EffectManager>();
        ASSERT_TRUE(manager);
        ASSERT_FALSE(manager->rends.empty());
        for (const auto& rend : manager->rends) EXPECT_TRUE(rend);
        EXPECT_EQ(manager->rends.front()->drawMaterial().shader(), c.shader);
        for (const engine::LogEntry& e : engine::Log::Buffer()) EXPECT_NE(e.level, engine::LogLevel::Error) << e.text;
    }
    // The ghost is an area the ball may pass, not a wall.
    std::vector<std::string> errors;
    engine::GameObject* ghost = engine::Prefab::Read("content/prefabs/GhostArea.json", errors)->Instantiate();
    EXPECT_TRUE(ghost->GetComponent<engine::Collider2D>()->isTrigger);
    EXPECT_EQ(ghost->GetComponent<engine::SpriteRenderer>()->material().color(), kRed);
}

}  // namespace
