// Achievements earned in play, the way a player earns them: the shipped
// game (its persistent prefab signs in to the local services) plays level
// 1's shipped replay to its win with progress kept in a data folder; a
// second run on the same folder opens the achievements list and finds the
// unlocks there.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/replay/Replay.h"
#include "game/level/LevelController.h"
#include "game/services/AchievementRow.h"
#include "game/services/AchievementsOverlay.h"
#include "game/services/GPGSIds.h"
#include "game/services/SocialServicesManager.h"

namespace {

namespace fs = std::filesystem;

TEST(PlayedAchievements, ProgressEarnedInPlayStillShowsInTheListAfterARestart) {
    const fs::path data = fs::temp_directory_path() / ("zarnel-played-" + std::to_string(::getpid()));
    fs::remove_all(data);
    std::string error;
    const std::optional<engine::Replay> replay =
        engine::Replay::Load(fs::path(ZARNEL_SOURCE_DIR) / "content/replays/Pulsating01.json", &error);
    ASSERT_TRUE(replay) << error;
    {
        engine::HeadlessOptions options = engine::HeadlessOptions::For(*replay);
        options.dataDir = data;
        engine::HeadlessRunner runner(options);
        engine::GameServices::Use(
            std::make_unique<engine::LocalGameServices>(engine::LocalGameServices::DefaultFile()));
        ASSERT_TRUE(runner.LoadScene(replay->scene, &error)) << error;
        bool won = false;
        ASSERT_NE(LevelController::Instance(), nullptr);
        LevelController::Instance()->playerWon.AddListener([&won] { won = true; });
        runner.Play(*replay);
        while (!won && runner.Frame() < replay->PlaybackLength()) runner.Step();
        ASSERT_TRUE(won);
        EXPECT_TRUE(SocialServicesManager::signedIn());
        runner.Step(5);
    }  // quit: whatever is unwritten goes to the file
    {
        engine::HeadlessOptions options;
        options.dataDir = data;
        engine::HeadlessRunner runner(options);
        engine::GameServices::Use(
            std::make_unique<engine::LocalGameServices>(engine::LocalGameServices::DefaultFile()));
        ASSERT_TRUE(runner.LoadScene("content/scenes/Pulsating01.json", &error)) << error;
        runner.Step(2);
        ASSERT_TRUE(SocialServicesManager::signedIn());
        SocialServicesManager::Instance()->ShowAchievementsUI();
        runner.Step(2);
        ASSERT_NE(AchievementsOverlay::Open(), nullptr);
        std::map<std::string, std::string> shown;
        for (const AchievementRow* row : engine::World::Get().FindObjectsOfType<AchievementRow>())
            shown[row->title->text] = row->progress->text;
        EXPECT_EQ(shown.size(), 17u);
        EXPECT_EQ(shown["Beyond"], "1 %") << "level 1 is won with one fling";
        EXPECT_EQ(shown["First Try"], "20 %") << "and on the first try";
    }
    fs::remove_all(data);
}

}  // namespace
