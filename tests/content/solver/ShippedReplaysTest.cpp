// The shipped replays (content/replays/*.json, written by `zarnel-solver
// --write-replays`) still win their levels with the code as it is now: each
// plays from a clean start through the headless runner and its level must
// be won within the replay's playback length. A change to a level, the ball
// or the physics that breaks a solution fails here; run the solver again
// (docs/solver.md) to write new ones. Every level of every pack must have its
// replay, and every replay must name a scene of the build list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/replay/Replay.h"
#include "game/core/GameTypes.h"
#include "game/level/LevelController.h"
#include "tests/content/solver/ReplayWin.h"

namespace solver_test {
namespace {

namespace fs = std::filesystem;

fs::path ReplayDir() { return engine::ContentPaths::Root() / "content" / "replays"; }

std::vector<std::string> ShippedReplays() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(ReplayDir(), ec))
        if (e.is_regular_file() && e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> BuildList() {
    std::string error;
    EXPECT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    std::vector<std::string> scenes;
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) scenes.push_back(engine::SceneManager::PathOf(i));
    return scenes;
}

// The size a replay plays at: its own, or a window of another shape, where
// the presses are mapped through the designed area (docs/replays.md).
struct PlaySize {
    const char* name;
    int width = 0, height = 0;  // 0: the replay's own
};
const PlaySize kSizes[] = {
    {"recorded"}, {"landscape1280x800", 1280, 800}, {"tablet768x1024", 768, 1024}, {"tall720x1600", 720, 1600}};

class ShippedReplay : public ::testing::TestWithParam<std::tuple<std::string, PlaySize>> {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
    }
    void TearDown() override {
        engine::Log::SetEcho(true);
        engine::Log::ClearBuffer();
    }
};

TEST_P(ShippedReplay, WinsItsLevel) {
    const auto& [name, size] = GetParam();
    std::string error;
    const std::optional<engine::Replay> replay = engine::Replay::Load(ReplayDir() / (name + ".json"), &error);
    ASSERT_TRUE(replay) << error;
    const std::vector<std::string> scenes = BuildList();
    ASSERT_NE(std::find(scenes.begin(), scenes.end(), replay->scene), scenes.end())
        << replay->scene << " is not a scene of the build list";
    EXPECT_EQ(fs::path(replay->scene).stem().string(), name) << "a replay is named after its scene";
    const ReplayWin run = size.width > 0 ? PlayReplay(*replay, {}, std::nullopt, glm::ivec2(size.width, size.height))
                                         : PlayReplay(*replay);
    ASSERT_TRUE(run.error.empty()) << run.error;
    EXPECT_TRUE(run.won) << replay->scene << " is no longer won by its replay at " << size.name
                         << "; run zarnel-solver --write-replays " << replay->scene << " (docs/solver.md)";
}

INSTANTIATE_TEST_SUITE_P(Content, ShippedReplay,
                         ::testing::Combine(::testing::ValuesIn(ShippedReplays()), ::testing::ValuesIn(kSizes)),
                         [](const ::testing::TestParamInfo<std::tuple<std::string, PlaySize>>& info) {
                             std::string name = std::get<0>(info.param) + "_" + std::get<1>(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ShippedReplay);

TEST(ShippedReplays, EveryLevelOfEveryPackHasOne) {
    engine::Log::SetEcho(false);
    const std::vector<std::string> replays = ShippedReplays();
    for (const std::string& scene : BuildList()) {
        engine::HeadlessRunner runner;
        std::string error;
        ASSERT_TRUE(runner.LoadScene(scene, &error)) << error;
        const LevelController* level = LevelController::Instance();
        if (!level || level->pack == PackName::NONE) continue;
        const std::string name = fs::path(scene).stem().string();
        EXPECT_NE(std::find(replays.begin(), replays.end(), name), replays.end())
            << scene << " has no replay content/replays/" << name
            << ".json; write it with zarnel-solver --write-replays " << scene;
    }
    engine::Log::SetEcho(true);
    engine::Log::ClearBuffer();
}

}  // namespace
}  // namespace solver_test
