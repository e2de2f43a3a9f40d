// The background across launches, headless on the game's own prefabs: a
// level of the test content glides the background and the particles to its
// values, and the next launch (a new session on the same data folder) opens
// on them before any level has started.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "game/atmosphere/BackgroundManager.h"
#include "game/core/BetterPrefs.h"
#include "game/core/PrefsNames.h"
#include "game/effects/EffectManager.h"
#include "tests/game/atmosphere/BackgroundTestSupport.h"

using bgtest::ColorNear;
using engine::Color;
using Tolvane::Utils::PrefsNames;

namespace {

const std::string kDir = "tests/content/fixtures/game/level/";
// The level's background (Background.json there): #FF8000, the rest as a new asset.
constexpr Color kLevelTint{1.f, 128.f / 255.f, 0.f, 1.f};
// The game's default (content/settings/DefaultBackground.json).
constexpr Color kDefaultTint{0.35f, 0.55f, 1.f, 1.f};

class BackgroundLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("zarnel-bg-launch-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(true);
        std::filesystem::remove_all(dir_);
    }

    // A launch of the game on this test's data folder, opening `scene`.
    void Launch(const std::string& scene) {
        runner_.reset();
        engine::HeadlessOptions options;
        options.dataDir = dir_;
        options.buildList = {kDir + "Menu.json", kDir + "Level.json", kDir + "Next.json", kDir + "End.json"};
        options.persistent = std::vector<std::string>{"tests/game/atmosphere/BackgroundTestGame.json"};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(scene, &error)) << error;
    }

    static BackgroundManager& Manager() {
        BackgroundManager* m = BackgroundManager::instance.Get();
        EXPECT_NE(m, nullptr);
        return *m;
    }
    static const engine::ParticleSystem& Dust() { return *Manager().particleMan->backgroundParticles[0].particleS; }

    std::filesystem::path dir_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

TEST_F(BackgroundLaunchTest, ALevelGlidesTheBackgroundAndTheNextLaunchOpensOnIt) {
    // First launch, nothing stored: the menu shows the game's default.
    Launch(kDir + "Menu.json");
    runner_->Step(2);
    EXPECT_TRUE(ColorNear(Manager().defaultMat->GetColor("_effectColor"), kDefaultTint));
    EXPECT_TRUE(ColorNear(Manager().background->material->GetColor("_effectColor"), kDefaultTint));

    // The level glides to its own tint over its colorUpdateTime (1 s).
    Launch(kDir + "Level.json");
    runner_->Step(10);
    const Color midway = Manager().highDefMat->GetColor("_effectColor");
    EXPECT_FALSE(ColorNear(midway, kLevelTint, 0.01f)) << "a glide, not a jump";
    runner_->Step(70);
    EXPECT_TRUE(ColorNear(Manager().highDefMat->GetColor("_effectColor"), kLevelTint, 1e-3f));
    EXPECT_TRUE(ColorNear(Manager().defaultMat->GetColor("_effectColor"), kLevelTint, 1e-3f));
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMax, kLevelTint.WithAlpha(80.f / 255.f), 1e-3f))
        << "the particles follow at once";
    EXPECT_FALSE(engine::Log::Contains("No Background Manager found"));

    // The next launch opens on the level's values, in a scene without a level.
    Launch(kDir + "Menu.json");
    EXPECT_TRUE(engine::SettingsStore::Get().HasKey(PrefsNames::backgroundColor)) << "read back from the file";
    runner_->Step(1);
    EXPECT_TRUE(ColorNear(Manager().highDefMat->GetColor("_effectColor"), kLevelTint, 1e-3f));
    EXPECT_TRUE(ColorNear(Manager().background->material->GetColor("_effectColor"), kLevelTint, 1e-3f));
    EXPECT_TRUE(ColorNear(Dust().main.startColor.colorMax, kLevelTint.WithAlpha(80.f / 255.f), 1e-3f));
    EXPECT_FLOAT_EQ(Dust().main.startSpeed.constantMax, 0.1f);
    EXPECT_FLOAT_EQ(Manager().defaultMat->GetFloat("_effectSize"), 9.f);
}

}  // namespace
