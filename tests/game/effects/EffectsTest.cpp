// The tween recipes: one-shot slide, resize, rotation and fade, the endless
// idle sequences, and the idle runner's delay. Frames are 1/64 s, so tween
// legs and waits land on whole frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/core/PrefsNames.h"
#include "game/effects/Effects.h"
#include "tests/game/effects/EffectTestSupport.h"

namespace {

using effecttest::ExpectVec3Near;
using effecttest::Linear;
using engine::Ease;
using Tolvane::Utils::PrefsNames;

class EffectsRecipes : public effecttest::FrameFixture {
protected:
    engine::GameObject* go = nullptr;
    void SetUp() override {
        FrameFixture::SetUp();
        go = MakeObject("Shape");
        go->transform().SetPosition({1.f, 2.f, 0.f});
        go->transform().SetEulerAngles({0.f, 0.f, 10.f});
    }
    engine::Transform& t() { return go->transform(); }
    engine::SpriteRenderer& rend() { return *go->GetComponent<engine::SpriteRenderer>(); }
    engine::RoutineHandle Run(engine::Routine r) { return t().StartRoutine(std::move(r)); }
    using FrameFixture::Run;
};

// Each recipe tweens from where the object is (the recipe sets no start
// value), reaches its end value after effectTime and ends its routine then.
TEST_F(EffectsRecipes, OneShotRecipesRunFromTheCurrentValueToTheEndValue) {
    struct Case {
        const char* name;
        Effect effect;
        std::function<float()> read;
        float start, middle, end;
    };
    const std::vector<Case> cases = {
        {"slide", Effect::SLIDE, [this] { return t().position().x; }, 1.f, 3.f, 5.f},
        {"resize", Effect::RESIZE, [this] { return t().localScale().y; }, 1.f, 2.f, 3.f},
        // Angle values followed: from 10 towards 370 is one whole turn.
        {"rotate", Effect::ROTATE, [this] { return t().eulerAngles().z; }, 10.f, 190.f, 10.f},
        {"fade", Effect::FADE, [this] { return rend().material().color().a; }, 1.f, 0.6f, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectPropertiesBase p = Linear(c.effect, 0.5f);
        p.endPosition = {5.f, 6.f};
        p.endScale = {2.f, 3.f};
        p.endRotation = {0.f, 0.f, 370.f};
        p.endOpacity = 0.2f;
        p.startPosition = {-9.f, -9.f};  // start values are the manager's to set, not the recipe's
        p.startScale = {9.f, 9.f};
        p.startOpacity = 0.f;
        engine::RoutineHandle h;
        switch (c.effect) {
            case Effect::SLIDE:
                h = Run(Effects::Slide(t(), p));
                break;
            case Effect::RESIZE:
                h = Run(Effects::Resize(t(), p));
                break;
            case Effect::ROTATE:
                h = Run(Effects::Rotate(t(), p));
                break;
            default:
                h = Run(Effects::Fade(rend(), p));
                break;
        }
        EXPECT_NEAR(c.read(), c.start, 1e-4f);
        Run(0.25);
        EXPECT_NEAR(c.read(), c.middle, 1e-3f);
        Run(0.25);
        EXPECT_NEAR(c.read(), c.end, 1e-3f);
        Frame();  // the routine's own wait of effectTime ends now
        EXPECT_FALSE(h.IsRunning());
    }
    // What each recipe leaves alone.
    EXPECT_FLOAT_EQ(t().position().z, 0.f);
    EXPECT_FLOAT_EQ(t().position().y, 6.f);
    const engine::Color c = rend().material().color();
    EXPECT_EQ(glm::vec3(c.r, c.g, c.b), glm::vec3(1.f)) << "a fade keeps red, green and blue";
}

TEST_F(EffectsRecipes, ResizeKeepsTheZScaleSoChildrenCanStillBePlaced) {
    t().SetLocalScale({1.f, 1.f, 1.f});
    engine::GameObject* child = MakeObject("Child", false);
    child->transform().SetParent(&t());
    Run(Effects::Resize(t(), Linear(Effect::RESIZE, 0.25f)));
    Run(0.25);
    EXPECT_FLOAT_EQ(t().localScale().z, 1.f);
    // A z scale of 0 would leave no inverse, and every world position set
    // under the object would come out not-a-number.
    child->transform().SetPosition({3.f, 4.f, 0.f});
    const glm::vec3 placed = child->transform().position();
    EXPECT_TRUE(std::isfinite(placed.x) && std::isfinite(placed.y) && std::isfinite(placed.z));
    ExpectVec3Near(placed, {3.f, 4.f, 0.f});
}

TEST_F(EffectsRecipes, FadeChangesOnlyThisRenderersOwnMaterial) {
    auto shared = std::make_shared<engine::Material>();
    rend().SetSharedMaterial(shared);
    engine::GameObject* other = MakeObject("Other");
    other->GetComponent<engine::SpriteRenderer>()->SetSharedMaterial(shared);
    EffectPropertiesBase p = Linear(Effect::FADE, 0.25f);
    p.endOpacity = 0.f;
    Run(Effects::Fade(rend(), p));
    Run(0.5);
    EXPECT_FLOAT_EQ(Alpha(go), 0.f);
    EXPECT_FLOAT_EQ(other->GetComponent<engine::SpriteRenderer>()->drawMaterial().color().a, 1.f);
    EXPECT_FLOAT_EQ(shared->color().a, 1.f);
}

// The delay: exactly fixedWaitTime without a random part, a fresh draw from
// [fixed, fixed + random] for every run with one.
TEST_F(EffectsRecipes, DelayIsTheFixedPartPlusAFreshDrawForEveryRun) {
    auto firstMovingFrame = [this](const EffectPropertiesBase& p) {
        engine::Tweens::KillAll();
        t().StopAllRoutines();
        t().SetPosition({0.f, 0.f, 0.f});
        Run(Effects::Slide(t(), p));
        for (int frame = 1; frame <= 200; ++frame) {
            Frame();
            if (t().position().x != 0.f) return frame;
        }
        return -1;
    };
    EffectPropertiesBase fixed = Linear(Effect::SLIDE, 0.25f);
    fixed.endPosition = {1.f, 0.f};
    fixed.waitTime = true;
    fixed.fixedWaitTime = 0.5f;
    // The wait ends in frame 32 (of 1/64 s); tweens advance after routines,
    // so the tween made then already moves in that frame.
    EXPECT_EQ(firstMovingFrame(fixed), 32);
    EXPECT_EQ(firstMovingFrame(fixed), 32);

    EffectPropertiesBase random = fixed;
    random.randomWaitTime = 1.f;
    std::vector<int> starts;
    for (int i = 0; i < 6; ++i) starts.push_back(firstMovingFrame(random));
    for (int s : starts) {
        EXPECT_GE(s, 32);
        EXPECT_LE(s, 32 + 64);
    }
    EXPECT_GT(*std::max_element(starts.begin(), starts.end()), *std::min_element(starts.begin(), starts.end()))
        << "every run draws its delay anew";

    EffectPropertiesBase ignored = fixed;
    ignored.waitTime = false;  // the delay fields are then not read
    EXPECT_EQ(firstMovingFrame(ignored), 1);
}

// ---- idle sequences ----

EffectPropertiesIdle Idle(Effect effect, float seconds) { return Linear<EffectPropertiesIdle>(effect, seconds); }

TEST_F(EffectsRecipes, IdleSequencesArePausedEndlessLoopsWithTheirIdsOnlyWhenAsked) {
    EffectPropertiesIdle slide = Idle(Effect::SLIDE, 1.f);
    slide.positionProperties.targetPositions.push_back({4.f, 4.f});
    EffectPropertiesIdle spin = Idle(Effect::ROTATE, 1.f);
    EffectPropertiesIdle resize = Idle(Effect::RESIZE, 1.f);
    resize.resizeProperties.targetScales.push_back({2.f, 2.f});
    EffectPropertiesIdle fade = Idle(Effect::FADE, 1.f);
    fade.opacityProperties.targetOpacities.push_back({0.f, Ease::Linear});

    const std::vector<std::pair<engine::Sequence, std::string_view>> built = {
        {Effects::GetSlideIdleSequence(t(), slide, true), PrefsNames::tweenSlide},
        {Effects::GetRotateIdleSequence(t(), spin, true), PrefsNames::tweenRotate},
        {Effects::GetResizeIdleSequence(t(), resize, true), PrefsNames::tweenResize},
        {Effects::GetFadeIdleSequence(rend(), fade, true), PrefsNames::tweenFade},
    };
    EXPECT_EQ(PrefsNames::tweenRotate, "Ztween_Resize");
    for (const auto& [sequence, id] : built) {
        EXPECT_EQ(sequence.Id(), id);
        EXPECT_TRUE(sequence.IsActive());
        EXPECT_FALSE(sequence.IsPlaying()) << id << " waits for RunIdleEffect";
        EXPECT_TRUE(std::isinf(sequence.Duration(true))) << id << " loops without end";
        EXPECT_FLOAT_EQ(sequence.Duration(false), 1.f) << id << ": one cycle lasts effectTime";
    }
    Run(0.5);
    ExpectVec3Near(t().position(), {1.f, 2.f, 0.f});
    EXPECT_FLOAT_EQ(Alpha(go), 1.f);

    EXPECT_EQ(Effects::GetSlideIdleSequence(t(), slide, false).Id(), "");
    EXPECT_EQ(Effects::GetFadeIdleSequence(rend(), fade, false).Id(), "");
}

// k targets share effectTime with the way back: k + 1 legs of equal length,
// and the loop starts again from its beginning.
TEST_F(EffectsRecipes, IdleLegsSplitTheCycleAndTheLoopRestarts) {
    t().SetPosition({0.f, 0.f, 0.f});
    EffectPropertiesIdle p = Idle(Effect::SLIDE, 2.f);
    p.positionProperties.startPosition = {0.f, 0.f};
    p.positionProperties.targetPositions = {{1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
    engine::Sequence s = Effects::GetSlideIdleSequence(t(), p, false);
    s.Play();
    const glm::vec3 expected[] = {{1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, 0.f},
                                  {0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}};
    for (const glm::vec3& at : expected) {
        Run(0.5);
        ExpectVec3Near(t().position(), at, 1e-3f);
    }
    Run(0.25);
    ExpectVec3Near(t().position(), {0.5f, 1.f, 0.f}, 1e-3f);

    // No targets: one return leg of the whole effectTime...
    s.Kill();
    t().SetPosition({2.f, 0.f, 0.f});
    EffectPropertiesIdle home = Idle(Effect::SLIDE, 1.f);
    home.positionProperties.startPosition = {0.f, 3.f};
    engine::Sequence back = Effects::GetSlideIdleSequence(t(), home, false);
    EXPECT_FLOAT_EQ(back.Duration(false), 1.f);
    back.Play();
    Run(0.5);
    ExpectVec3Near(t().position(), {1.f, 1.5f, 0.f}, 1e-3f);
    // ...which, for an object standing at startPosition, holds it there.
    back.Kill();
    t().SetPosition({0.f, 3.f, 0.f});
    engine::Sequence hold = Effects::GetSlideIdleSequence(t(), home, false);
    hold.Play();
    for (int i = 0; i < 5; ++i) {
        Run(0.5);
        ExpectVec3Near(t().position(), {0.f, 3.f, 0.f});
    }
}

TEST_F(EffectsRecipes, FadeIdleOutwardLegsUseTheirPairsEaseAndOnlyTheWayBackUsesEaseMode) {
    EffectPropertiesIdle p = Idle(Effect::FADE, 1.f);
    p.easeMode = Ease::InQuad;
    p.opacityProperties.startOpacity = 1.f;
    p.opacityProperties.targetOpacities.push_back({0.f, Ease::OutQuad});
    engine::Sequence s = Effects::GetFadeIdleSequence(rend(), p, false);
    s.Play();
    Run(0.25);  // half of the outward leg: OutQuad(0.5) = 0.75 of the way down
    EXPECT_NEAR(Alpha(go), 0.25f, 1e-3f);
    Run(0.25);
    EXPECT_NEAR(Alpha(go), 0.f, 1e-3f);
    Run(0.25);  // half of the way back: InQuad(0.5) = 0.25 of the way up
    EXPECT_NEAR(Alpha(go), 0.25f, 1e-3f);
    Run(0.25);
    EXPECT_NEAR(Alpha(go), 1.f, 1e-3f);
}

// A spin is one whole turn about z per cycle from where the object stood
// when the loop was built; a back-and-forth loop takes the shortest turn
// and ignores inverseRotation.
TEST_F(EffectsRecipes, RotationIdleSpinsWholeTurnsOrTurnsTheShortWayBackAndForth) {
    struct Case {
        const char* name;
        bool backAndForth, inverse;
        float afterQuarter, afterHalf;  // z in degrees, 0..360
    };
    const Case cases[] = {
        {"spin", false, false, 100.f, 190.f},
        {"inverse spin", false, true, 280.f, 190.f},
        // One target at 370 (= 10) and back to 10: no turn at all.
        {"back and forth", true, false, 10.f, 10.f},
        {"back and forth, inverse ignored", true, true, 10.f, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Tweens::KillAll();
        t().SetEulerAngles({0.f, 0.f, 10.f});
        EffectPropertiesIdle p = Idle(Effect::ROTATE, 1.f);
        p.backAndForth = c.backAndForth;
        p.inverseRotation = c.inverse;
        p.rotationProperties.startRotation = {0.f, 0.f, 10.f};
        p.rotationProperties.targetRotations.push_back({0.f, 0.f, 370.f});
        engine::Sequence s = Effects::GetRotateIdleSequence(t(), p, true);
        s.Play();
        Run(0.25);
        EXPECT_NEAR(t().eulerAngles().z, c.afterQuarter, 0.05f);
        Run(0.25);
        EXPECT_NEAR(t().eulerAngles().z, c.afterHalf, 0.05f);
        Run(0.75);  // into the next cycle
        EXPECT_NEAR(t().eulerAngles().z, c.afterQuarter, 0.05f);
    }
}

TEST_F(EffectsRecipes, KillingTheResizeIdStopsResizeAndRotateLoopsWhereTheyStand) {
    EffectPropertiesIdle resize = Idle(Effect::RESIZE, 1.f);
    resize.resizeProperties.targetScales.push_back({3.f, 3.f});
    EffectPropertiesIdle spin = Idle(Effect::ROTATE, 1.f);
    EffectPropertiesIdle slide = Idle(Effect::SLIDE, 1.f);
    slide.positionProperties.targetPositions.push_back({5.f, 2.f});
    slide.positionProperties.startPosition = {1.f, 2.f};
    engine::Sequence r = Effects::GetResizeIdleSequence(t(), resize, true);
    engine::Sequence o = Effects::GetRotateIdleSequence(t(), spin, true);
    engine::Sequence s = Effects::GetSlideIdleSequence(t(), slide, true);
    r.Play();
    o.Play();
    s.Play();
    Run(0.25);
    EXPECT_EQ(engine::Tweens::Kill(PrefsNames::tweenResize), 2);
    EXPECT_FALSE(r.IsActive());
    EXPECT_FALSE(o.IsActive());
    EXPECT_TRUE(s.IsActive());
    const glm::vec3 scale = t().localScale();
    const float z = t().eulerAngles().z;
    EXPECT_GT(scale.x, 1.f);
    Run(0.25);
    EXPECT_EQ(t().localScale(), scale) << "killed without completing: left where it stood";
    EXPECT_FLOAT_EQ(t().eulerAngles().z, z);
}

TEST_F(EffectsRecipes, RunIdleEffectPlaysTheSequenceAfterTheDelayAndEndsAfterEffectTime) {
    EffectPropertiesIdle p = Idle(Effect::FADE, 0.5f);
    p.waitTime = true;
    p.fixedWaitTime = 0.25f;
    p.opacityProperties.targetOpacities.push_back({0.f, Ease::Linear});
    engine::Sequence s = Effects::GetFadeIdleSequence(rend(), p, false);
    engine::RoutineHandle h = Run(Effects::RunIdleEffect(s, p));
    Run(0.25 - effecttest::kFrame);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FLOAT_EQ(Alpha(go), 1.f);
    Frame();  // the delay is over: played, and advanced in this very frame
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_FLOAT_EQ(Alpha(go), 1.f - 1.f / 16.f);
    Run(0.5 - effecttest::kFrame);
    EXPECT_TRUE(h.IsRunning());
    Frame();
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(s.IsPlaying()) << "the loop outlives the routine that started it";
}

}  // namespace
