// BackgroundManager: the single instance, start-up from the settings store
// or the default background, the level glide (ids, durations proportional
// to the change, the ignore rule for 0 and less), the material switch, save
// and load, the mend of damaged stored values, and the next launch starting
// from the last level's values. Settings live in a temporary folder; frames
// are 1/60 s of simulated time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Ui.h"
#include "game/atmosphere/BackgroundManager.h"
#include "game/core/BetterPrefs.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"
#include "game/level/LevelController.h"
#include "tests/game/atmosphere/BackgroundTestSupport.h"
#include "tests/game/support/StubLevel.h"
#include "tests/support/EngineTest.h"

using bgtest::ColorNear;
using engine::Color;
using Tolvane::Utils::BetterPrefs;
using Tolvane::Utils::PrefsNames;

namespace {

// Step length behind the frame arithmetic in the tests below: a glide of 3 s becomes 3 / (1/60) =
// 180 frames, and one frame at speed 2.3 may move the phase by about 0.038. It has to equal the
// time one step of Frames simulates, or both sums go wrong.
constexpr float kFrame = 1.f / 60.f;

// Sets the four effect fields and leaves the particle ranges as a new BackgroundInfo has them; a
// test that checks particles fills those in afterwards. Speed, size and seed are three
// neighbouring floats, so the compiler will not notice two of them swapped in a call.
std::shared_ptr<BackgroundInfo> Info(Color color, float speed, float size, float seed) {
    auto info = std::make_shared<BackgroundInfo>();
    info->effectColor = color;
    info->effectSpeed = speed;
    info->effectSize = size;
    info->effectSeed = seed;
    return info;
}

// The game's default background in these tests: not a new asset's values,
// so a test can tell "read the default" from "kept what the material had".
std::shared_ptr<BackgroundInfo> GameDefault() { return Info({0.2f, 0.4f, 0.8f, 1.f}, 0.3f, 7.f, 4.f); }

class BackgroundManagerTest : public bgtest::AtmosphereFixture {
protected:
    // Everything the background needs at a launch: a camera, the game
    // controller with its default background, the particles and the
    // manager, all created in one batch as the persistent prefab is.
    BackgroundManager* Launch(bool saveAndLoad = true, std::shared_ptr<BackgroundInfo> def = GameDefault()) {
        // The fields are assigned after AddComponent, which works because the components only come
        // to life when the batch ends. Start-up proper waits for the first frame, so a test can
        // still change the manager between Launch and Frames(1), as the missing parts test does.
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        MakeCamera();
        engine::GameObject* gameObject = world.CreateGameObject("Game");
        auto* game = gameObject->AddComponent<GameController>();
        game->debugMode = true;  // the controller switches the log off otherwise
        game->saveAndLoad = saveAndLoad;
        // May be null: that gives a controller without a default background, which the missing
        // parts test asks for.
        game->defBackground = std::move(def);
        // Made before the manager, which takes the pointer, and kept in the fixture so that tests
        // can look at the particle systems themselves.
        particles_ = MakeParticles(gameObject->transform());
        BackgroundManager* m = MakeManager(gameObject->transform(), particles_);
        world.EndBatch();
        return m;
    }

    // Call this inside an open batch, since the references are filled in after AddComponent. Every
    // manager made here gets the fixture's own pair of materials, so a test reads a manager's
    // output from high_ and low_ without asking the manager.
    BackgroundManager* MakeManager(engine::Transform& parent, ParticleManager* particles) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Background", &parent);
        auto* m = go->AddComponent<BackgroundManager>();
        m->highDefMat = high_;
        m->defaultMat = low_;
        m->particleMan = particles;
        m->background = MakeBackgroundImage(go->transform());
        return m;
    }

    // The game quits and starts again: the world and the materials are
    // new, the settings come back from the file.
    void Relaunch() {
        // New materials matter as much as the new world: the old ones would still hold the last
        // level's values, and a launch that loaded nothing would look right. Whatever the test
        // wants to find again must have been saved to the file before this call.
        enginetest::StartCaseAfresh();
        NewMaterials();
        ReopenSettings();
    }
    // The same, on a machine that never ran the game.
    void FirstLaunch() {
        // Differs from Relaunch in dropping the settings instead of rereading them. Tests that
        // loop over cases call it at the top of each round, so no stored value or glided material
        // reaches the next case.
        enginetest::StartCaseAfresh();
        NewMaterials();
        ForgetSettings();
    }

    static float Float(const std::shared_ptr<engine::Material>& m, std::string_view name) { return m->GetFloat(name); }
    // An absent key reads as -1, which no test here expects as a stored value, so a missing write
    // fails the comparison instead of passing by chance.
    static float Stored(std::string_view key) { return engine::SettingsStore::Get().GetFloat(key, -1.f); }

    // Filled by Launch and replaced at each call. After Relaunch or FirstLaunch it still points
    // into the previous world until Launch has run again.
    ParticleManager* particles_ = nullptr;
};

// ---- the single instance ----

TEST_F(BackgroundManagerTest, TheFirstManagerKeepsTheJobAcrossSceneLoadsAndALaterOneRemovesItself) {
    BackgroundManager* first = Launch();
    Frames(1);
    ASSERT_EQ(BackgroundManager::instance.Get(), first);

    engine::World::Get().SwitchScene("content/scenes/Next.json", 1);
    ASSERT_TRUE(first->IsAlive()) << "the background survives scene loads";
    EXPECT_EQ(BackgroundManager::instance.Get(), first);

    engine::World& world = engine::World::Get();
    world.BeginBatch();
    engine::GameObject* other = world.CreateGameObject("Scene copy");
    BackgroundManager* second = MakeManager(other->transform(), nullptr);
    // Taken while the batch is open, because the object is gone once EndBatch returns and the
    // plain pointer must not be used from then on. The Ref turns false when its object is
    // destroyed, which makes the check afterwards possible.
    const engine::Ref<engine::GameObject> secondObject(&second->gameObject());
    world.EndBatch();
    EXPECT_FALSE(secondObject) << "a later copy destroys its own object at once";
    EXPECT_EQ(BackgroundManager::instance.Get(), first);
    Frames(1);
    EXPECT_TRUE(first->IsAlive());

    // The object is destroyed without naming a successor, so instance has to notice by itself that
    // its target is gone.
    world.Destroy(&first->gameObject());
    EXPECT_EQ(BackgroundManager::instance.Get(), nullptr) << "a gone manager counts as none";
    // Its scene-load listener is owned by it: a load after its end calls nothing.
    engine::SceneManager::sceneLoaded->Invoke(engine::World::Get().ActiveScene());
    Frames(1);
}

// ---- start-up ----

TEST_F(BackgroundManagerTest, WithNothingStoredStartUpShowsTheDefaultOnBothMaterials) {
    // An absent key and a stored "0" are separate cases with the same outcome: the first tests the
    // fallback of the read, the second the read itself.
    struct Case {
        const char* stored;  // the settings screen's choice, or nullptr when absent
        bool highDef;
    };
    for (const Case c : {Case{nullptr, false}, Case{"0", false}, Case{"1", true}}) {
        SCOPED_TRACE(c.stored ? c.stored : "absent");
        FirstLaunch();
        if (c.stored) BetterPrefs::SetBool(PrefsNames::backgroundMatHigh, c.stored[0] == '1');
        BackgroundManager* m = Launch();
        Frames(1);
        const std::shared_ptr<BackgroundInfo> def = GameDefault();
        // Both materials are checked whichever one is shown, since a later switch must find the
        // hidden one already holding the same values.
        for (const auto& mat : {high_, low_}) {
            EXPECT_TRUE(ColorNear(mat->GetColor("_effectColor"), def->effectColor));
            EXPECT_FLOAT_EQ(Float(mat, "_effectSpeed"), def->effectSpeed);
            EXPECT_FLOAT_EQ(Float(mat, "_effectSize"), def->effectSize);
            EXPECT_FLOAT_EQ(Float(mat, "_effectSeed"), def->effectSeed);
        }
        // The flag is true when the high definition material was chosen, so "1" goes with high_
        // and true, and "0" or no key with low_ and false.
        EXPECT_EQ(m->usingDefaultBG, c.highDef);
        EXPECT_EQ(ShownMaterial(*m), c.highDef ? high_ : low_);
        // Loading stores nothing: only a level's update or a save does.
        EXPECT_FALSE(engine::SettingsStore::Get().HasKey(PrefsNames::backgroundColor));
        // The first letter is left out so that the search finds the word with a capital as well as
        // without; the same goes for the particles.
        EXPECT_FALSE(engine::Log::Contains("ackground")) << "nothing of the background is reported missing";
        EXPECT_FALSE(engine::Log::Contains("article"));
    }
}

TEST_F(BackgroundManagerTest, MissingPartsAreReportedAndTheRestStillStarts) {
    BetterPrefs::SetBool(PrefsNames::backgroundMatHigh, true);
    BackgroundManager* m = Launch(true, nullptr);
    // The parts are removed after the batch has ended but before the first frame, which is when
    // start-up looks for them. Only high_ remains, so it is the one material the later checks can
    // read.
    m->particleMan = nullptr;
    m->background = nullptr;
    m->defaultMat = nullptr;
    Frames(1);
    EXPECT_TRUE(engine::Log::Contains("Error: No default background Set on GameController!"));
    EXPECT_TRUE(engine::Log::Contains("Error: No particleManager reference added to the background manager."));
    EXPECT_TRUE(engine::Log::Contains("Error: No background Image added to Background Manager."));
    EXPECT_TRUE(m->usingDefaultBG) << "the stored choice is still read";
    EXPECT_TRUE(engine::Log::Contains("Error: The Background Manager needs both")) << "one material missing";
    // 1.5 is the size a fresh material starts with, as the test with saveAndLoad off shows too. A
    // default that had been loaded after all would read 7.
    EXPECT_FLOAT_EQ(Float(high_, "_effectSize"), 1.5f) << "nothing loaded without a default";
    // A level can still update it.
    m->UpdateBackground(*GameDefault(), 0.f);
    Seconds(6.f);  // size 1.5 -> 7 at 1 s per unit
    EXPECT_FLOAT_EQ(Float(high_, "_effectSize"), 7.f);
}

// ---- the level glide ----

TEST_F(BackgroundManagerTest, ALevelGlidesThereTheTargetsAreStoredAtOnceAndTheNextLaunchStartsFromThem) {
    BackgroundManager* m = Launch();
    Frames(1);
    const auto level = Info({1.f, 0.2f, 0.1f, 1.f}, 0.5f, 10.f, 6.f);
    level->speedMin = 0.05f;
    level->speedMax = 0.3f;
    level->emissionMin = 2.f;
    level->emissionMax = 9.f;
    // The 2 s apply to the colour alone. Speed, size and seed take their time from the size of
    // their own change, so the four glides end at different moments.
    m->UpdateBackground(*level, 2.f);

    // The store holds the targets before the glide has moved anything.
    EXPECT_TRUE(ColorNear(BetterPrefs::GetColor(PrefsNames::backgroundColor), level->effectColor));
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSpeed), 0.5f);
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSize), 10.f);
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSeed), 6.f);
    for (const char* id : {"Ztween_bg_color", "Ztween_bg_speed", "Ztween_bg_size", "Ztween_bg_seed"})
        EXPECT_TRUE(engine::Tweens::IsTweening(id)) << id;
    // The particles change at once.
    const engine::ParticleSystem& dust = *particles_->backgroundParticles[0].particleS;
    EXPECT_FLOAT_EQ(dust.main.startSpeed.constantMax, 0.3f);
    EXPECT_FLOAT_EQ(dust.emission.rateOverTime.constantMin, 2.f);

    Seconds(1.f);
    // Only inequality with the target is checked here, as the exact value depends on the ease.
    // Comparing the two materials mid-glide shows that they move together and do not merely meet
    // at the end.
    const Color halfway = high_->GetColor("_effectColor");
    EXPECT_FALSE(ColorNear(halfway, level->effectColor)) << "still gliding after 1 of 2 s";
    EXPECT_TRUE(ColorNear(halfway, low_->GetColor("_effectColor"))) << "both materials glide alike";
    // 4.2 s have passed after this. At 1 s per unit the size needs 3 s for 7 to 10, the seed 2 s
    // for 4 to 6 and the speed 0.2 s for 0.3 to 0.5; the colour takes the 2 s it was given.
    Seconds(3.2f);  // the longest glide: seed 4 -> 6 at 1 s per unit
    for (const auto& mat : {high_, low_}) {
        EXPECT_TRUE(ColorNear(mat->GetColor("_effectColor"), level->effectColor));
        EXPECT_FLOAT_EQ(Float(mat, "_effectSpeed"), 0.5f);
        EXPECT_FLOAT_EQ(Float(mat, "_effectSize"), 10.f);
        EXPECT_FLOAT_EQ(Float(mat, "_effectSeed"), 6.f);
    }
    // UpdateBackground has only set the values in the store; Relaunch reads the file, so they must
    // be written first. An ASSERT, because without the file the rest of the test says nothing.
    ASSERT_TRUE(engine::SettingsStore::Get().Save());

    // The next launch, from the file on disk.
    Relaunch();
    // The controller gets the same GameDefault again, and the level differs from it in all four
    // effect values. Finding the level's numbers after this launch therefore means that they came
    // from the store.
    Launch();
    Frames(1);
    for (const auto& mat : {high_, low_}) {
        EXPECT_TRUE(ColorNear(mat->GetColor("_effectColor"), level->effectColor));
        EXPECT_FLOAT_EQ(Float(mat, "_effectSpeed"), 0.5f);
        EXPECT_FLOAT_EQ(Float(mat, "_effectSize"), 10.f);
        EXPECT_FLOAT_EQ(Float(mat, "_effectSeed"), 6.f);
    }
    const engine::ParticleSystem& after = *particles_->backgroundParticles[0].particleS;
    EXPECT_FLOAT_EQ(after.main.startSpeed.constantMin, 0.05f);
    EXPECT_FLOAT_EQ(after.main.startSpeed.constantMax, 0.3f);
    EXPECT_FLOAT_EQ(after.emission.rateOverTime.constantMax, 9.f);
    // The particles take the level's red, green and blue but not its alpha of 1: 80/255 is
    // expected instead.
    EXPECT_TRUE(ColorNear(after.main.startColor.colorMax, {1.f, 0.2f, 0.1f, 80.f / 255.f}));
}

TEST_F(BackgroundManagerTest, SpeedSizeAndSeedGlideForRateTimesTheChangeWithTheirOwnIds) {
    // from must repeat the GameDefault value of that parameter, because the launch puts the
    // material there and the expected duration is computed from it. A changed default needs these
    // rows changed too.
    struct Case {
        const char* param;
        const char* id;
        float from, to, rate;
    };
    const Case cases[] = {
        {"_effectSeed", "Ztween_bg_seed", 4.f, 7.f, 1.f},      // 3 units at 1 s per unit: 3 s
        {"_effectSize", "Ztween_bg_size", 7.f, 6.f, 2.f},      // 1 unit at 2 s per unit, downwards
        {"_effectSpeed", "Ztween_bg_speed", 0.3f, 0.8f, 4.f},  // 0.5 at 4 s per unit: 2 s
        {"_effectSeed", "Ztween_bg_seed", 4.f, 4.f, 1.f},      // unchanged: done at the first update
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.param) + " " + std::to_string(c.to));
        FirstLaunch();
        BackgroundManager* m = Launch();
        m->seedUpdateSpeed = m->sizeUpdateSpeed = m->speedUpdateSpeed = c.rate;
        m->easeMode = engine::Ease::Linear;
        Frames(1);
        const std::string param = c.param;
        if (param == "_effectSeed") m->UpdateSeed(c.to);
        if (param == "_effectSize") m->UpdateSize(c.to);
        if (param == "_effectSpeed") m->UpdateSpeed(c.to);
        const float seconds = c.rate * std::fabs(c.to - c.from);
        // For the seed from 4 to 7 this gives 180 frames: 90 to the middle, 88 more to frame 178,
        // where the glide must still run, then 3 to frame 181, where it must be over. The margins
        // absorb rounding in the summed frame times. An unchanged value gives 0 frames and takes
        // the short branch.
        const int frames = static_cast<int>(std::lround(seconds / kFrame));
        if (frames > 2) {
            Frames(frames / 2);
            EXPECT_TRUE(engine::Tweens::IsTweening(c.id));
            // Linear here: halfway in time is halfway in value, on both.
            EXPECT_NEAR(Float(high_, c.param), (c.from + c.to) / 2.f, std::fabs(c.to - c.from) * 0.05f);
            EXPECT_FLOAT_EQ(Float(low_, c.param), Float(high_, c.param));
            Frames(frames - frames / 2 - 2);
            EXPECT_TRUE(engine::Tweens::IsTweening(c.id)) << "not done before rate x change";
            EXPECT_NE(Float(high_, c.param), c.to);
            Frames(3);
        } else {
            Frames(1);
        }
        EXPECT_FALSE(engine::Tweens::IsTweening(c.id)) << "done once rate x change has passed";
        EXPECT_FLOAT_EQ(Float(high_, c.param), c.to);
        EXPECT_FLOAT_EQ(Float(low_, c.param), c.to);
    }
}

TEST_F(BackgroundManagerTest, TheGlideUsesTheAuthoredEaseAndTheColourTheLibrarysDefault) {
    BackgroundManager* m = Launch();
    m->easeMode = engine::Ease::InQuad;
    Frames(1);
    m->UpdateSize(9.f);  // 7 -> 9: 2 s
    m->UpdateColor({1.f, 1.f, 1.f, 1.f}, 2.f);
    Seconds(1.f);
    // InQuad at half time: a quarter of the way. OutQuad (the default): three quarters.
    EXPECT_NEAR(Float(high_, "_effectSize"), 7.f + 2.f * 0.25f, 0.06f);
    // The size is expected at 7.5 and the red at 0.8. With the two eases exchanged they would be
    // 8.5 and 0.4, and with linear ones 8 and 0.6, all far outside the tolerances.
    EXPECT_NEAR(high_->GetColor("_effectColor").r, 0.2f + 0.8f * 0.75f, 0.03f);
}

TEST_F(BackgroundManagerTest, ZeroOrLessOrNotANumberIsIgnoredAndTheRunningGlideGoesOn) {
    const float ignored[] = {0.f, -2.f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    BackgroundManager* m = Launch();
    Frames(1);
    // Seed and size each need 2 s and the speed 1 s, so after the half second below all three
    // glides are under way. The loop then runs no frames, and each ignored value meets them at the
    // same point.
    m->UpdateSeed(6.f);
    m->UpdateSize(9.f);
    m->UpdateSpeed(1.3f);
    Seconds(0.5f);
    for (float v : ignored) {
        SCOPED_TRACE(v);
        m->UpdateSeed(v);
        m->UpdateSize(v);
        m->UpdateSpeed(v);
        for (const char* id : {"Ztween_bg_seed", "Ztween_bg_size", "Ztween_bg_speed"})
            EXPECT_TRUE(engine::Tweens::IsTweening(id)) << id << " was killed";
        // The store must keep the target of the running glide. If an ignored value were written
        // here, the next launch would read it back in place of the level's.
        EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSeed), 6.f);
        EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSize), 9.f);
        EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSpeed), 1.3f);
    }
    // 2.5 s in all, past the longest of the three glides, so reaching the targets proves that the
    // ignored calls neither stopped nor redirected them.
    Seconds(2.f);
    EXPECT_FLOAT_EQ(Float(high_, "_effectSeed"), 6.f);
    EXPECT_FLOAT_EQ(Float(high_, "_effectSize"), 9.f);
    EXPECT_FLOAT_EQ(Float(low_, "_effectSpeed"), 1.3f);

    // A level with a seed of 0 leaves seed and store alone; its colour is always taken.
    m->UpdateBackground(*Info({0.f, 1.f, 0.f, 1.f}, 0.f, -1.f, 0.f), 0.f);
    // The earlier seed glide has ended by now, so a running tween under this id could only come
    // from the level's seed of 0.
    EXPECT_FALSE(engine::Tweens::IsTweening("Ztween_bg_seed"));
    Frames(2);
    EXPECT_FLOAT_EQ(Float(high_, "_effectSeed"), 6.f);
    EXPECT_FLOAT_EQ(Float(high_, "_effectSpeed"), 1.3f);
    EXPECT_TRUE(ColorNear(high_->GetColor("_effectColor"), {0.f, 1.f, 0.f, 1.f}));
}

TEST_F(BackgroundManagerTest, ASecondLevelStartStopsTheFirstColourGlideWhereItStands) {
    BackgroundManager* m = Launch();
    Frames(1);
    m->UpdateColor({1.f, 0.f, 0.f, 1.f}, 1.f);
    Seconds(0.5f);
    // Read before the second call and compared right after it with no frame between, so any
    // difference would come from how the first glide was ended.
    const Color reached = high_->GetColor("_effectColor");
    m->UpdateColor({0.f, 0.f, 1.f, 1.f}, 1.f);
    EXPECT_TRUE(ColorNear(high_->GetColor("_effectColor"), reached)) << "killed where it stood, not completed";
    Frames(1);
    const Color next = high_->GetColor("_effectColor");
    // One frame of the new 1 s glide with the default OutQuad covers about 3 % of the way, some
    // 0.03 from a red near 0.8. A start from the first target (red 1) or from the default (red
    // 0.2) would be well outside 0.06.
    EXPECT_NEAR(next.r, reached.r, 0.06f) << "the new glide starts from there";
    Seconds(1.1f);
    EXPECT_TRUE(ColorNear(high_->GetColor("_effectColor"), {0.f, 0.f, 1.f, 1.f}));
    EXPECT_TRUE(ColorNear(low_->GetColor("_effectColor"), {0.f, 0.f, 1.f, 1.f}));
}

// ---- the material switch ----

TEST_F(BackgroundManagerTest, SwitchingMaterialsMidGlideShowsTheSameValuesAndLeavesTheStoredChoice) {
    BackgroundManager* m = Launch();
    Frames(1);
    // Size 7 to 12 and seed 4 to 9 need 5 s each and the colour 2 s, while the three switches
    // happen within 1.2 s, so those values are still moving at each one.
    m->UpdateBackground(*Info({0.9f, 0.5f, 0.1f, 1.f}, 0.6f, 12.f, 9.f), 2.f);
    // With nothing stored low_ is shown first, so starting with true makes each of the three calls
    // a real change of material.
    for (bool high : {true, false, true}) {
        Seconds(0.4f);
        const std::shared_ptr<engine::Material> before = ShownMaterial(*m);
        m->UpdateMaterial(high);
        const std::shared_ptr<engine::Material> after = ShownMaterial(*m);
        EXPECT_EQ(after, high ? high_ : low_);
        for (const char* p : {"_effectSpeed", "_effectSize", "_effectSeed", "_effectPhase"})
            EXPECT_FLOAT_EQ(Float(after, p), Float(before, p)) << p;
        EXPECT_TRUE(ColorNear(after->GetColor("_effectColor"), before->GetColor("_effectColor")));
    }
    EXPECT_FALSE(engine::SettingsStore::Get().HasKey(PrefsNames::backgroundMatHigh));
    // high_ is on screen at this point and the flag is still false: it holds the choice read at
    // start-up, and UpdateMaterial changes neither it nor the stored key.
    EXPECT_FALSE(m->usingDefaultBG);
}

// ---- save and load ----

TEST_F(BackgroundManagerTest, SaveBackgroundStoresWhatTheHighDefinitionMaterialShowsNow) {
    BackgroundManager* m = Launch();
    Frames(1);
    m->UpdateSize(11.f);  // 7 -> 11 over 4 s
    Seconds(1.f);
    // UpdateSize has already stored its target of 11. The bounds below make sure the shown value
    // is clearly neither the start nor that target, so the save must visibly replace the 11 with
    // the value in between.
    const float shown = Float(high_, "_effectSize");
    ASSERT_GT(shown, 7.5f);
    ASSERT_LT(shown, 11.f);
    m->SaveBackground();
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSize), shown);
    // No speed was ever set in this test, so the key exists only because a save writes the values
    // that did not change as well.
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSpeed), 0.3f);
    EXPECT_TRUE(engine::SettingsStore::Get().HasKey(particles_->backgroundParticles[0].colorKey + "Min"));
}

TEST_F(BackgroundManagerTest, WithSaveAndLoadClearNothingIsLoadedOrSaved) {
    BetterPrefs::SetColor(PrefsNames::backgroundColor, {1.f, 0.f, 0.f, 1.f});
    // 3 differs from the authored 1.5 and from the default's 7, so the size read later tells apart
    // a load from the store, a load of the default and no load at all. It also shows whether the
    // save below wrote anything.
    engine::SettingsStore::Get().SetFloat(PrefsNames::backgroundSize, 3.f);
    BackgroundManager* m = Launch(false);
    Frames(1);
    EXPECT_FLOAT_EQ(Float(high_, "_effectSize"), 1.5f) << "the material keeps its authored values";
    EXPECT_TRUE(ColorNear(high_->GetColor("_effectColor"), Color::White()));
    m->SaveBackground();
    EXPECT_FLOAT_EQ(Stored(PrefsNames::backgroundSize), 3.f);
    EXPECT_TRUE(ColorNear(BetterPrefs::GetColor(PrefsNames::backgroundColor), {1.f, 0.f, 0.f, 1.f}));
}

TEST_F(BackgroundManagerTest, DamagedStoredValuesReadAsTheDefaults) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Each row has to make speed, size and seed all usable or all damaged, because the check below
    // judges the three by the speed alone.
    struct Case {
        const char* what;
        float speed, size, seed;
        const char* colorText;  // raw settings text under the colour key, or nullptr: a valid stored colour
    };
    const Case cases[] = {
        {"not a number", nan, nan, nan, nullptr},
        {"infinite", inf, -inf, inf, nullptr},
        {"zero and less", 0.f, -4.f, -0.f, nullptr},
        {"colour text that is not Base64", 0.5f, 8.f, 3.f, "%%%"},
        {"colour of fewer than four floats", 0.5f, 8.f, 3.f, "AAAAAAAAAIA/"},  // Float array [0, 1]
    };
    const std::shared_ptr<BackgroundInfo> def = GameDefault();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FirstLaunch();
        // Written after FirstLaunch has emptied the settings and before Launch, whose first frame
        // reads them.
        engine::SettingsStore& store = engine::SettingsStore::Get();
        store.SetFloat(PrefsNames::backgroundSpeed, c.speed);
        store.SetFloat(PrefsNames::backgroundSize, c.size);
        store.SetFloat(PrefsNames::backgroundSeed, c.seed);
        // Without raw text the colour is stored through BetterPrefs with a red that is not a
        // number. The colour is thus damaged in every row, and the default's is expected
        // throughout.
        if (c.colorText)
            store.SetString(PrefsNames::backgroundColor, c.colorText);
        else
            BetterPrefs::SetColor(PrefsNames::backgroundColor, {nan, 0.5f, 0.5f, 1.f});
        Launch();
        Frames(1);
        // In the last two rows 0.5, 8 and 3 must survive next to a damaged colour: each setting
        // falls back by itself, not the whole set.
        const bool valid = c.speed > 0.f && std::isfinite(c.speed);
        for (const auto& mat : {high_, low_}) {
            EXPECT_TRUE(ColorNear(mat->GetColor("_effectColor"), def->effectColor));
            EXPECT_FLOAT_EQ(Float(mat, "_effectSpeed"), valid ? c.speed : def->effectSpeed);
            EXPECT_FLOAT_EQ(Float(mat, "_effectSize"), valid ? c.size : def->effectSize);
            EXPECT_FLOAT_EQ(Float(mat, "_effectSeed"), valid ? c.seed : def->effectSeed);
        }
    }
}

// ---- per scene ----

TEST_F(BackgroundManagerTest, AfterASceneLoadTheLevelsBackgroundBecomesTheDefault) {
    BackgroundManager* m = Launch();
    Frames(1);
    engine::World& world = engine::World::Get();
    // The order counts: switch the scene, create the camera and the level, end the batch, and only
    // then raise sceneLoaded by hand, so that the manager's listener finds the level with its
    // background already set.
    world.SwitchScene("content/scenes/Level.json", 1);
    world.BeginBatch();
    MakeCamera();
    auto* level = world.CreateGameObject("Level")->AddComponent<StubLevel>();
    const auto own = Info({0.5f, 0.5f, 0.5f, 1.f}, 0.25f, 5.f, 3.f);
    level->SetBackground(own);
    world.EndBatch();
    engine::SceneManager::sceneLoaded->Invoke(world.ActiveScene());
    // Compares pointers: the manager refers to the level's own object, not to a copy with equal
    // values.
    EXPECT_EQ(m->defaultBG, own);
    BindsToSceneCamera(*m);

    // A scene without a level (the menu) keeps the last one.
    world.SwitchScene("content/scenes/Menu.json", 0);
    world.BeginBatch();
    // Each scene needs a new camera, and the manager has to bind to it again even when there is no
    // level to take a background from.
    MakeCamera();
    world.EndBatch();
    engine::SceneManager::sceneLoaded->Invoke(world.ActiveScene());
    EXPECT_EQ(m->defaultBG, own);
    BindsToSceneCamera(*m);
}

// ---- the motion ----

TEST_F(BackgroundManagerTest, ThePhaseFollowsTheSpeedWithoutJumpingWhenTheSpeedGlides) {
    BackgroundManager* m = Launch();
    Frames(1);
    const float start = m->phase();
    Seconds(2.f);
    EXPECT_NEAR(m->phase() - start, 2.f * 0.3f, 0.02f) << "travel = speed x game seconds";
    EXPECT_FLOAT_EQ(Float(high_, "_effectPhase"), m->phase());
    EXPECT_FLOAT_EQ(Float(low_, "_effectPhase"), m->phase());

    // The change of 2 at 0.2 s per unit takes 24 frames; the other 36 of the loop run at constant
    // speed. A phase computed as speed times total time would leap by over 0.16 a frame during the
    // glide, against the 0.038 allowed, so the phase must be summed frame by frame.
    m->speedUpdateSpeed = 0.2f;  // a fast glide: 0.3 -> 2.3 in 0.4 s
    m->UpdateSpeed(2.3f);
    float last = m->phase();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(m->phase() - last, 2.3f * kFrame + 1e-4f) << "frame " << i;
        EXPECT_GE(m->phase() - last, 0.f);
        last = m->phase();
    }
    // A paused game holds the picture still.
    engine::Time::SetTimeScale(0.f);
    Frames(10);
    EXPECT_FLOAT_EQ(m->phase(), last);
}

// ---- the shipped prefab ----

TEST_F(BackgroundManagerTest, TheShippedPrefabDrawsBehindThePlayFieldOnTheSharedMaterialsAndLetsTouchesThrough) {
    engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
    engine::LoadContext ctx;
    std::shared_ptr<engine::Prefab> prefab;
    std::shared_ptr<engine::Material> high, low;
    try {
        // Loaded through the same cache and context as the prefab's own references, which lets the
        // test compare pointers later and prove that the manager holds the shared materials and
        // not copies.
        prefab = engine::AssetCache::Load<engine::Prefab>("content/prefabs/Background.json", ctx);
        high = engine::AssetCache::Load<engine::Material>("content/materials/BackgroundHighDef.json", ctx);
        low = engine::AssetCache::Load<engine::Material>("content/materials/BackgroundDefault.json", ctx);
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    engine::World& world = engine::World::Get();
    // Built by hand instead of with Launch, because here the manager, its image and its particles
    // have to come from the prefab.
    world.BeginBatch();
    MakeCamera();
    auto* game = world.CreateGameObject("Game")->AddComponent<GameController>();
    game->debugMode = true;
    game->defBackground = GameDefault();
    engine::GameObject* root = prefab->Instantiate();
    world.EndBatch();
    Frames(1);

    BackgroundManager* m = root->GetComponent<BackgroundManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(BackgroundManager::instance.Get(), m);
    EXPECT_EQ(m->highDefMat, high) << "the shared assets, so a glide shows on every user";
    EXPECT_EQ(m->defaultMat, low);
    EXPECT_EQ(high->shader(), "background");
    EXPECT_EQ(low->shader(), "background_simple");
    ASSERT_TRUE(m->background);
    EXPECT_EQ(ShownMaterial(*m), low) << "nothing stored: the default material";
    // The image covers the play field, so it must not take part in pointer hits; the points tried
    // below would otherwise count as over the UI.
    EXPECT_FALSE(m->background->raycastTarget);
    const engine::Canvas* canvas = m->background->gameObject().GetComponentInParent<engine::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::CanvasRenderMode::Camera);
    EXPECT_LT(canvas->sortOrder, 0) << "behind the level's renderers";

    // Touches anywhere on the play field are not "over the UI".
    for (glm::vec2 at : {glm::vec2(540.f, 960.f), glm::vec2(10.f, 10.f), glm::vec2(1070.f, 1900.f)})
        EXPECT_FALSE(engine::UI::IsPointerOverUI(at)) << at.x << ", " << at.y;

    ParticleManager* particles = m->particleMan.Get();
    ASSERT_NE(particles, nullptr);
    ASSERT_EQ(particles->backgroundParticles.size(), 2u);
    for (const ParticleInfo& p : particles->backgroundParticles) {
        ASSERT_TRUE(p.particleS);
        EXPECT_GT(p.particleS->sortingOrder, canvas->sortOrder) << "over the background";
        EXPECT_LT(p.particleS->sortingOrder, 0) << "under the play field";
        EXPECT_NEAR(p.particleS->shape.scale.y, 10.f, 1e-4f) << "stretched over the screen";
    }
    const ParticleInfo& dust = particles->backgroundParticles[0];
    EXPECT_TRUE(dust.updateColors && dust.updateSpeed && dust.updateEmissionRate);
    // The prefab stores only the front part of each key, and Min or Max is appended in use. The
    // results have to match the names in PrefsNames, which this file and the game share.
    EXPECT_EQ(dust.colorKey + "Min", PrefsNames::particlesColorMin);
    EXPECT_EQ(dust.speedKey + "Max", PrefsNames::particlesSpeedMax);

    // A level's glide reaches the image through the shared asset.
    m->UpdateBackground(*Info({1.f, 0.f, 0.f, 1.f}, 0.4f, 8.f, 3.f), 0.5f);
    Seconds(1.5f);
    EXPECT_TRUE(ColorNear(m->background->material->GetColor("_effectColor"), {1.f, 0.f, 0.f, 1.f}));
    // Fragments of the start-up errors that the missing parts test expects; their absence shows
    // that the prefab brings its image and particle references with it.
    EXPECT_FALSE(engine::Log::Contains("ackground Image"));
    EXPECT_FALSE(engine::Log::Contains("particleManager"));
}

}  // namespace
