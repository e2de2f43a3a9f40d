// A level's replay, made from a fresh start, plays the same frames when the
// level is reached through the game's own flow: the shipped replays of the
// build list are played one after another in one session, each level loading
// the next by its win, each replay counting its frames from its level's load
// (HeadlessRunner::PlayOnLoad). Each level must be won on the same frame, in
// the same physics state, as in a session that began with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/replay/Replay.h"
#include "game/level/LevelController.h"

namespace solver_test {
namespace {

namespace fs = std::filesystem;

struct LevelWin {
    std::int64_t frame = -1;  // frames from the level's load to the win
    std::optional<std::uint64_t> hash;
};

// The win as a session that begins with the level sees it.
LevelWin FreshWin(const engine::Replay& replay) {
    engine::HeadlessRunner runner(engine::HeadlessOptions::For(replay));
    LevelWin win;
    if (!runner.LoadScene(replay.scene)) return win;
    bool won = false;
    LevelController::Instance()->playerWon.AddListener([&won] { won = true; });
    runner.Play(replay);
    while (!won && runner.Frame() < replay.PlaybackLength()) runner.Step();
    if (won) win = {runner.Frame(), runner.StateHash()};
    return win;
}

// The levels of the build list that have a shipped replay and lead to the
// next one, from the first, in chain order.
std::vector<engine::Replay> ChainOfReplays() {
    std::vector<engine::Replay> chain;
    engine::HeadlessRunner runner;
    std::string error;
    EXPECT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const std::string scene = engine::SceneManager::PathOf(i);
        const fs::path file = engine::ContentPaths::Root() / "content" / "replays" / fs::path(scene).filename();
        std::optional<engine::Replay> replay = engine::Replay::Load(file, &error);
        if (!replay || replay->scene != scene) continue;
        if (!chain.empty()) {
            // Only a level that the one before loads on its win continues the run.
            if (!runner.LoadScene(chain.back().scene)) break;
            const LevelController* before = LevelController::Instance();
            if (!before || before->sceneToLoad.Path() != scene) break;
        }
        chain.push_back(std::move(*replay));
    }
    return chain;
}

TEST(ChainedReplays, EachLevelIsWonOnTheFrameOfItsFreshStart) {
    engine::Log::SetEcho(false);
    const std::vector<engine::Replay> chain = ChainOfReplays();
    ASSERT_GE(chain.size(), 2u) << "the shipped replays make no chain of levels";
    std::vector<LevelWin> fresh;
    for (const engine::Replay& replay : chain) fresh.push_back(FreshWin(replay));

    engine::HeadlessRunner runner(engine::HeadlessOptions::For(chain.front()));
    std::size_t level = 0;
    std::int64_t loadedAt = 0;
    bool won = false;
    // A load activates at the end of a frame: the level's first frame is the next.
    engine::SceneManager::sceneLoaded->AddListener([&](const engine::SceneInfo&) {
        loadedAt = engine::Time::frameCount() + (engine::Time::inFrame() ? 1 : 0);
        if (LevelController* c = LevelController::Instance()) c->playerWon.AddListener([&won] { won = true; });
    });
    runner.PlayOnLoad(chain.front());
    ASSERT_TRUE(runner.LoadScene(chain.front().scene));
    // Each replay's playback, and the end and load of its level besides.
    std::int64_t limit = 0;
    for (const engine::Replay& replay : chain) limit += replay.PlaybackLength() + 600;
    while (level < chain.size() && runner.Frame() < limit) {
        runner.Step();
        if (!won) continue;
        won = false;
        SCOPED_TRACE(chain[level].scene);
        EXPECT_EQ(engine::World::Get().ActiveScene().path, chain[level].scene);
        EXPECT_EQ(runner.Frame() - loadedAt, fresh[level].frame) << "won on another frame than from a fresh start";
        EXPECT_EQ(runner.StateHash(), fresh[level].hash) << "won in another physics state";
        if (++level < chain.size()) runner.PlayOnLoad(chain[level]);
    }
    EXPECT_EQ(level, chain.size()) << "the run stopped at " << (level < chain.size() ? chain[level].scene : "");
    engine::Log::SetEcho(true);
    engine::Log::ClearBuffer();
}

}  // namespace
}  // namespace solver_test
