/*
 * Checks particle emission, lifetime, start ranges, response to game time and parsing of ranges
 * from content. Most tests build a system through the fixture, set its emission and lifetime
 * values, then advance it by hand in fixed frame steps, so the expected counts follow from rate,
 * duration and lifetime. One test drives the system through the engine's frame loop instead,
 * because there the time scale and object activation are what is being tested. The parsing test
 * needs no system at all and calls the field codecs directly.
 */
#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "tests/engine/render/RenderTestSupport.h"

using engine::Color;
using engine::MinMaxColor;
using engine::MinMaxFloat;
using engine::ParticleSystem;
using engine::World;

namespace {

constexpr float kFrame = 1.f / 60.f;

class ParticleSystemTest : public rendertest::RenderFixture {
protected:
    // The component is added while the object is inactive, so playOnAwake and the seed are already
    // set when SetActive(true) activates it. Setting them afterwards would be too late for the
    // activation that reads playOnAwake. The fixed seed makes every system built here draw the
    // same random sequence.
    ParticleSystem* MakeSystem(bool playOnAwake = false) {
        engine::GameObject* go = World::Get().CreateGameObject("ps");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->randomSeed = 7;
        go->SetActive(true);
        return ps;
    }
    static void Run(ParticleSystem* ps, float seconds) {
        // The small margin stops a sum of rounded steps that lands just below seconds from running
        // one extra frame.
        for (float t = 0.f; t < seconds - 1e-6f; t += kFrame) ps->Simulate(kFrame);
    }
};

// A one-shot burst: everything at once, then the system stays playing
// until its last particle dies.
TEST_F(ParticleSystemTest, NonLoopingBurstPlaysUntilLastParticleDies) {
    ParticleSystem* ps = MakeSystem();
    ps->main.looping = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = MinMaxFloat(1.f);
    ps->emission.rateOverTime = MinMaxFloat(0.f);
    ps->emission.bursts = {{}};
    // Equal minimum and maximum take the randomness out of the burst, so the count can be checked
    // exactly.
    ps->emission.bursts[0].minCount = ps->emission.bursts[0].maxCount = 20;
    EXPECT_FALSE(ps->isPlaying());
    ps->Play();
    ps->Simulate(kFrame);
    EXPECT_EQ(ps->particleCount(), 20);
    // About 0.62 s have now passed: beyond the 0.5 s cycle but short of the 1 s lifetime, so
    // emission is over while all 20 particles live. The next 0.5 s passes 1.1 s and outlives them.
    Run(ps, 0.6f);
    EXPECT_FALSE(ps->isEmitting()) << "one cycle only";
    EXPECT_TRUE(ps->isPlaying()) << "particles still alive";
    EXPECT_EQ(ps->particleCount(), 20) << "no second burst";
    Run(ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

// The rate emits rate × time on average; a looping system fires its burst
// every cycle.
TEST_F(ParticleSystemTest, RateAndLoopingBursts) {
    ParticleSystem* ps = MakeSystem();
    ps->main.duration = 1.f;
    // A lifetime far longer than the run means nothing dies, so the particle count equals the
    // total emitted: 20 per second for 2 s gives 40, give or take one for a fraction at the end.
    ps->main.startLifetime = MinMaxFloat(100.f);
    ps->emission.rateOverTime = MinMaxFloat(20.f);
    ps->Play();
    Run(ps, 2.f);
    EXPECT_NEAR(ps->particleCount(), 40, 1);

    ParticleSystem* bursty = MakeSystem();
    bursty->main.duration = 1.f;
    bursty->main.startLifetime = MinMaxFloat(100.f);
    bursty->emission.rateOverTime = MinMaxFloat(0.f);
    bursty->emission.bursts = {{}};
    // With a 1 s cycle the burst falls at 0.25, 1.25 and 2.25 s, well away from the ends of the 3
    // s run, so step rounding cannot add or lose one.
    bursty->emission.bursts[0].time = 0.25f;
    bursty->emission.bursts[0].minCount = bursty->emission.bursts[0].maxCount = 5;
    bursty->Play();
    Run(bursty, 3.f);
    EXPECT_EQ(bursty->particleCount(), 15) << "one burst in each of three cycles";
}

TEST_F(ParticleSystemTest, StopEndsEmissionAndClearRemovesParticles) {
    ParticleSystem* ps = MakeSystem();
    // Ten seconds outlasts the whole test, so a changed count after Stop could only come from new
    // emission.
    ps->main.startLifetime = MinMaxFloat(10.f);
    ps->emission.rateOverTime = MinMaxFloat(100.f);
    ps->Play();
    Run(ps, 0.5f);
    const int alive = ps->particleCount();
    EXPECT_GT(alive, 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    Run(ps, 0.5f);
    EXPECT_EQ(ps->particleCount(), alive) << "live particles run on, none are added";
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FLOAT_EQ(ps->time(), 0.f) << "a stopped system restarts its cycle";
}

// Start values come from their ranges, positions from the box, and the
// same seed gives the same particles.
TEST_F(ParticleSystemTest, StartRangesBoxShapeAndSeed) {
    auto configure = [](ParticleSystem* ps) {
        ps->main.startColor = MinMaxColor(Color(1, 0, 0, 0.2f), Color(0, 0, 1, 0.8f));
        ps->main.startSpeed = MinMaxFloat(1.f, 3.f);
        ps->main.startSize = MinMaxFloat(0.1f, 0.2f);
        // The box is centred on the origin, so a scale of 10 by 4 by 0 bounds positions to 5 and 2
        // either side, with z exactly 0.
        ps->shape.scale = {10.f, 4.f, 0.f};
        // Pointing straight up puts the whole start speed into velocity.y, which lets the speed
        // range be checked on that one component.
        ps->shape.direction = {0.f, 1.f, 0.f};
        ps->Emit(200);
    };
    ParticleSystem* a = MakeSystem();
    configure(a);
    for (const ParticleSystem::Particle& p : a->particles()) {
        EXPECT_LE(std::abs(p.position.x), 5.f);
        EXPECT_LE(std::abs(p.position.y), 2.f);
        EXPECT_EQ(p.position.z, 0.f);
        EXPECT_GE(p.velocity.y, 1.f);
        EXPECT_LE(p.velocity.y, 3.f);
        EXPECT_GE(p.size, 0.1f);
        EXPECT_LE(p.size, 0.2f);
        EXPECT_GE(p.color.a, 0.2f - 1e-6f);
        EXPECT_LE(p.color.a, 0.8f + 1e-6f);
        // One blend factor drives all channels: at 0.25 red is 0.75 and blue 0.25, which always
        // sum to 1. Channels drawn independently would break the sum.
        EXPECT_NEAR(p.color.r + p.color.b, 1.f, 1e-5f) << "a blend between the two ends";
    }
    ParticleSystem* b = MakeSystem();
    configure(b);
    // Fatal on a mismatch, because the loop below indexes both lists by the first one's count.
    ASSERT_EQ(a->particleCount(), b->particleCount());
    for (int i = 0; i < a->particleCount(); ++i)
        EXPECT_EQ(a->particles()[static_cast<std::size_t>(i)].position,
                  b->particles()[static_cast<std::size_t>(i)].position);
}

// Game time drives it: a paused game freezes the particles; deactivating
// clears them; activation with playOnAwake plays.
TEST_F(ParticleSystemTest, FollowsGameTimeAndObjectActivation) {
    MakeCamera(5.f);
    engine::RenderSystem rs;
    engine::Engine::Get().AddSystem(&rs);
    ParticleSystem* ps = MakeSystem(true);
    EXPECT_TRUE(ps->isPlaying());
    ps->main.startLifetime = MinMaxFloat(10.f);
    ps->emission.rateOverTime = MinMaxFloat(60.f);
    for (int i = 0; i < 30; ++i) engine::Engine::Get().RunFrame();
    const int before = ps->particleCount();
    // A loose bound: 30 frames of a sixtieth of a second at 60 per second would give about 30.
    EXPECT_GT(before, 20);
    engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) engine::Engine::Get().RunFrame();
    EXPECT_EQ(ps->particleCount(), before);
    // The time scale is global, so it is put back before later tests run.
    engine::Time::SetTimeScale(1.f);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    // The engine was given the address of a local, so it must be removed before rs goes out of
    // scope. The checks above are non-fatal, so a failed one still reaches this line.
    engine::Engine::Get().RemoveSystem(&rs);
}

TEST_F(ParticleSystemTest, RangesReadFromContentInEveryForm) {
    engine::LoadContext ctx;
    MinMaxFloat f;
    engine::FieldCodec<MinMaxFloat>::Read(f, engine::json::parse("[1, 2]"), ctx);
    EXPECT_EQ(f.mode, engine::MinMaxMode::TwoConstants);
    EXPECT_FLOAT_EQ(f.constantMax, 2.f);
    // Reading into the same f shows that a plain number replaces the earlier two-constant mode,
    // after which the blend argument of Evaluate no longer matters.
    engine::FieldCodec<MinMaxFloat>::Read(f, engine::json::parse("3"), ctx);
    EXPECT_EQ(f.mode, engine::MinMaxMode::Constant);
    EXPECT_FLOAT_EQ(f.Evaluate(0.9f), 3.f);
    MinMaxColor c;
    engine::FieldCodec<MinMaxColor>::Read(c, engine::json::parse(R"([[1, 0, 0, 1], "#0000FF80"])"), ctx);
    EXPECT_EQ(c.mode, engine::MinMaxColorMode::TwoColors);
    // The last hex pair, 80, is 128 of 255, an alpha of about 0.502.
    EXPECT_NEAR(c.colorMax.a, 128.f / 255.f, 1e-6f);
    // Three plain numbers are one colour with alpha 1, whereas the array of two colours above is a
    // range.
    engine::FieldCodec<MinMaxColor>::Read(c, engine::json::parse("[1, 1, 0]"), ctx);
    EXPECT_EQ(c.mode, engine::MinMaxColorMode::Color);
    EXPECT_EQ(c.color(), Color(1, 1, 0, 1));
    EXPECT_THROW(engine::FieldCodec<MinMaxFloat>::Read(f, engine::json::parse(R"({"mode": "Curve"})"), ctx),
                 engine::ContentError);
}

}  // namespace
