// ParticleManager: the single instance, the emitters stretched over the
// screen, the colour / speed / emission updates with their switches and
// keys, loading with the non-override defaults, and the mend of damaged
// stored values. Settings live in a temporary folder.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/SettingsStore.h"
#include "game/atmosphere/ParticleManager.h"
#include "game/core/BetterPrefs.h"
#include "tests/game/atmosphere/BackgroundTestSupport.h"

using bgtest::ColorNear;
using engine::Color;
using Tolvane::Utils::BetterPrefs;

namespace {

// These are alphas, not range ends: about 0.314 and 0.863. In the tinted range the first colour
// carries kHigh and the second kLow, while a new asset's own colours carry them the other way
// round.
constexpr float kLow = 80.f / 255.f, kHigh = 220.f / 255.f;

class ParticleManagerTest : public bgtest::AtmosphereFixture {
protected:
    // The base set-up runs first, so tweens and the null audio backend are in place before any
    // object exists. MakeParticles fills the component's list after AddComponent, and the batch
    // stays open until that list is complete.
    void SetUp() override {
        AtmosphereFixture::SetUp();
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        MakeCamera(5.f);
        pm_ = MakeParticles(world.CreateGameObject("Background")->transform());
        world.EndBatch();
    }
    // The indices rely on the order in which MakeParticles lists its entries: dust with all three
    // switches on, then glow with colours only.
    engine::ParticleSystem& Dust() { return *pm_->backgroundParticles[0].particleS; }
    engine::ParticleSystem& Glow() { return *pm_->backgroundParticles[1].particleS; }
    static bool Has(const std::string& key) { return engine::SettingsStore::Get().HasKey(key); }
    // The fallback of -1 lies outside the values these cases write, so a missing key fails the
    // comparison instead of passing as a number.
    static float Stored(const std::string& key) { return engine::SettingsStore::Get().GetFloat(key, -1.f); }

    ParticleManager* pm_ = nullptr;
};

TEST_F(ParticleManagerTest, TheFirstComponentKeepsTheJobAndALaterOneRemovesItsObject) {
    EXPECT_EQ(ParticleManager::instance.Get(), pm_);
    engine::World& world = engine::World::Get();
    world.BeginBatch();
    engine::GameObject* copy = world.CreateGameObject("Copy");
    auto* second = copy->AddComponent<ParticleManager>();
    world.EndBatch();
    // No frame has run since the copy was made, so the later component has to be gone by the end
    // of the batch.
    EXPECT_FALSE(second->IsAlive());
    EXPECT_EQ(ParticleManager::instance.Get(), pm_);
    // From here pm_ must not be dereferenced. The last check therefore looks only at the instance,
    // which has to be cleared along with its holder.
    world.Destroy(&pm_->gameObject());
    EXPECT_EQ(ParticleManager::instance.Get(), nullptr);
}

TEST_F(ParticleManagerTest, EveryEmitterIsStretchedOverTheVisibleScreenWhateverItsSwitches) {
    ParticleInfo off;  // all three switches clear
    auto* ps = engine::World::Get().CreateGameObject("Off")->AddComponent<engine::ParticleSystem>();
    off.particleS = ps;
    // The entry has to be in the list before the first frame, because Start does the stretching.
    // With every switch clear it shows that the shape doesn't depend on them.
    pm_->backgroundParticles.push_back(off);
    Frames(1);  // Start
    // Half height 5 at 1080 x 1920: 10 high, 5.625 wide, flat.
    for (const ParticleInfo& p : pm_->backgroundParticles) {
        EXPECT_NEAR(p.particleS->shape.scale.x, 5.625f, 1e-4f);
        EXPECT_NEAR(p.particleS->shape.scale.y, 10.f, 1e-4f);
        EXPECT_NEAR(p.particleS->shape.scale.z, 0.f, 1e-4f);
    }
    EXPECT_FALSE(engine::Log::Contains("Error:"));
}

TEST_F(ParticleManagerTest, ColoursFollowTheTintOrTheLevelsOwnColoursAndAreStoredUnderThePrefix) {
    BackgroundInfo red;
    red.effectColor = {1.f, 0.f, 0.f, 1.f};
    BackgroundInfo own = red;
    own.overrideParticles = true;
    own.startColorMin = {0.f, 1.f, 0.f, 0.5f};
    own.startColorMax = {0.f, 0.f, 1.f, 0.25f};
    BackgroundInfo fresh = red;
    fresh.overrideParticles = true;  // a new asset's own colours: white at 80/255 and 220/255
    struct Case {
        const char* what;
        const BackgroundInfo* info;
        Color min, max;  // the range's two ends afterwards
    };
    // With a red tint the range runs from white at 220/255 to red at 80/255, so the tint's own
    // alpha of 1 is replaced. Override colours pass through unchanged, alpha included. The cases
    // share one manager, so each also proves that the colours of the one before are overwritten.
    const Case cases[] = {
        {"tint", &red, {1.f, 1.f, 1.f, kHigh}, {1.f, 0.f, 0.f, kLow}},
        {"override", &own, own.startColorMin, own.startColorMax},
        {"override with a new asset's colours", &fresh, {1.f, 1.f, 1.f, kLow}, {1.f, 1.f, 1.f, kHigh}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const BackgroundInfo& info = *c.info;
        pm_->updateColor(info);
        for (engine::ParticleSystem* ps : {&Dust(), &Glow()}) {
            EXPECT_TRUE(ColorNear(ps->main.startColor.colorMin, c.min));
            EXPECT_TRUE(ColorNear(ps->main.startColor.colorMax, c.max));
            EXPECT_EQ(ps->main.startColor.mode, engine::MinMaxColorMode::TwoColors) << "the authored mode stays";
        }
        // The key is the entry's colorKey followed by Min or Max, so "Zpart_" gives "Zpart_Min".
        EXPECT_TRUE(ColorNear(BetterPrefs::GetColor("Zpart_Min"), c.min));
        EXPECT_TRUE(ColorNear(BetterPrefs::GetColor("Zpart_Max"), c.max));
        EXPECT_TRUE(ColorNear(BetterPrefs::GetColor("Zglow_Max"), c.max));
    }
}

TEST_F(ParticleManagerTest, EachSwitchGovernsItsOwnValuesAndKeys) {
    BackgroundInfo level;
    level.speedMin = 0.2f;
    level.speedMax = 0.7f;
    level.emissionMin = 6.f;
    level.emissionMax = 8.f;
    pm_->updateSpeed(level);
    pm_->updateEmissionRate(level);

    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMin, 0.2f);
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMax, 0.7f);
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMin, 6.f);
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMax, 8.f);
    EXPECT_FLOAT_EQ(Stored("Zpart_SpdMin"), 0.2f);
    EXPECT_FLOAT_EQ(Stored("Zpart_SpdMax"), 0.7f);
    EXPECT_FLOAT_EQ(Stored("Zpart_EmMin"), 6.f);
    EXPECT_FLOAT_EQ(Stored("Zpart_EmMax"), 8.f);

    // The glow follows colours only: its speed and rate stay as authored and
    // nothing of them is stored or loaded.
    EXPECT_FLOAT_EQ(Glow().main.startSpeed.constantMin, 0.01f);
    EXPECT_FLOAT_EQ(Glow().emission.rateOverTime.constantMax, 1.5f);
    // The glow entry is given no speed or emission key, so a write that ignored its switches would
    // land under a key without the entry's prefix.
    EXPECT_FALSE(Has("SpdMin"));
    EXPECT_FALSE(Has("Min"));
    // A bait value: if loading ignored the clear switch and read this key, the glow's lowest rate
    // would become 9 instead of the authored 1. The defaults in def must not reach the glow
    // either.
    engine::SettingsStore::Get().SetFloat("Min", 9.f);
    BackgroundInfo def;
    pm_->LoadSpeed(def);
    pm_->LoadEmissionRate(def);
    EXPECT_FLOAT_EQ(Glow().main.startSpeed.constantMin, 0.01f);
    EXPECT_FLOAT_EQ(Glow().emission.rateOverTime.constantMin, 1.f);
    EXPECT_EQ(Glow().emission.rateOverTime.mode, engine::MinMaxMode::TwoConstants);
}

TEST_F(ParticleManagerTest, WithNothingStoredLoadingGivesTheDefaultsAndTheTintedColours) {
    BackgroundInfo def;
    def.effectColor = {0.f, 0.5f, 1.f, 1.f};
    def.overrideParticles = true;  // loading never uses the level's own colours
    // Opaque red stands apart from the expected white at 220/255, so using the level's own colour
    // by mistake would show in the first check below.
    def.startColorMin = {1.f, 0.f, 0.f, 1.f};
    def.speedMin = 0.03f;
    def.speedMax = 0.2f;
    def.emissionMin = 3.f;
    def.emissionMax = 4.f;
    pm_->LoadColor(def);
    pm_->LoadSpeed(def);
    pm_->LoadEmissionRate(def);
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMin, {1.f, 1.f, 1.f, kHigh}));
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMax, {0.f, 0.5f, 1.f, kLow}));
    EXPECT_TRUE(ColorNear(Glow().main.startColor.colorMax, {0.f, 0.5f, 1.f, kLow}));
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMin, 0.03f);
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMax, 0.2f);
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMin, 3.f);
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMax, 4.f);
    // Stored values win over the defaults passed in, so a load that saved its defaults would fix
    // them for later loads with other defaults.
    EXPECT_FALSE(Has("Zpart_Min")) << "loading stores nothing";
}

TEST_F(ParticleManagerTest, StoredValuesComeBackAndDamagedOnesReadAsTheDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    engine::SettingsStore& store = engine::SettingsStore::Get();
    // Each pair mixes a good and a damaged value, because the two ends are judged separately: a
    // bad maximum must not discard a good minimum.
    BetterPrefs::SetColor("Zpart_Min", {0.1f, 0.2f, 0.3f, 0.4f});
    BetterPrefs::SetColor("Zpart_Max", {nan, 0.f, 0.f, 1.f});
    store.SetString("Zglow_Min", "not base64 at all");
    store.SetFloat("Zpart_SpdMin", 0.f);  // a still particle is a valid speed
    // Zero is the lowest speed accepted and anything negative is damaged, so the loaded range
    // joins the stored 0 to the default maximum.
    store.SetFloat("Zpart_SpdMax", -0.5f);
    store.SetFloat("Zpart_EmMin", std::numeric_limits<float>::infinity());
    store.SetFloat("Zpart_EmMax", 12.f);
    BackgroundInfo def;
    def.effectColor = {0.f, 1.f, 0.f, 1.f};
    pm_->LoadColor(def);
    pm_->LoadSpeed(def);
    pm_->LoadEmissionRate(def);
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMin, {0.1f, 0.2f, 0.3f, 0.4f}));
    // One NaN channel rejects the whole colour: (NaN, 0, 0, 1) becomes the green tint at 80/255,
    // keeping neither its blue nor its alpha by itself. A NaN that slipped through would fail
    // here, since ColorNear's comparisons are false for it.
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMax, {0.f, 1.f, 0.f, kLow}));
    // Text that can't be decoded counts as damaged too and gives the white end of the tinted
    // range.
    EXPECT_TRUE(ColorNear(Glow().main.startColor.colorMin, {1.f, 1.f, 1.f, kHigh}));
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMin, 0.f);
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMax, def.speedMax);
    // Infinity is refused although it is positive, while the finite 12 stored beside it is kept.
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMin, def.emissionMin);
    EXPECT_FLOAT_EQ(Dust().emission.rateOverTime.constantMax, 12.f);
}

}  // namespace
