// The level packs as shipped: each pack's ten levels follow one another in
// the build list, the packs in order, each level naming the next as its
// successor (a pack's last leads on to the next pack's first, the last
// pack's to the end scene), each with
// settings and background assets of its own. A level reordered, renumbered,
// left out of the chain or sharing another's assets fails here; whether each
// level can be won is the solver's question.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "game/core/BackgroundInfo.h"
#include "game/core/GameTypes.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelController.h"

namespace level_packs {
namespace {

constexpr int kLevels = 10;

struct Pack {
    PackName pack;
    const char* name;  // as the scenes spell it
    const char* file;  // scene file prefix
};
// The shipped packs, in the order they are played.
constexpr Pack kPacks[] = {
    {PackName::PULSATING, "PULSATING", "Pulsating"},
    {PackName::ACCELERATING, "ACCELERATING", "Accelerating"},
    {PackName::COLLAPSING, "COLLAPSING", "Collapsing"},
    {PackName::SHIFTING, "SHIFTING", "Shifting"},
};
constexpr int kPackCount = static_cast<int>(std::size(kPacks));
constexpr const char* kEndScene = "content/scenes/End.json";

std::string LevelPath(int pack, int number) {
    char path[96];
    std::snprintf(path, sizeof path, "content/scenes/%s%02d.json", kPacks[pack].file, number);
    return path;
}

nlohmann::json ReadContent(const std::string& path) {
    std::ifstream in(std::filesystem::path(ZARNEL_SOURCE_DIR) / path);
    if (!in) return nullptr;
    return nlohmann::json::parse(in, nullptr, false);
}

// The authored fields of the scene's BasicLevelController (null when there is
// not exactly one).
nlohmann::json ControllerFields(const nlohmann::json& scene) {
    nlohmann::json found = nullptr;
    int count = 0;
    for (const auto& object : scene.value("objects", nlohmann::json::array()))
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "BasicLevelController") {
                found = component.value("fields", nlohmann::json::object());
                ++count;
            }
    return count == 1 ? found : nullptr;
}

TEST(LevelPacks, TheBuildListHoldsThePacksLevelsInOrder) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    const int first = engine::SceneManager::BuildIndexOf(LevelPath(0, 1));
    ASSERT_GE(first, 0) << "PULSATING 1 is not in the build list";
    for (int p = 0; p < kPackCount; ++p)
        for (int n = 1; n <= kLevels; ++n)
            EXPECT_EQ(engine::SceneManager::PathOf(first + p * kLevels + n - 1), LevelPath(p, n))
                << kPacks[p].name << " " << n;
    const std::vector<std::string>& persistent = engine::SceneManager::PersistentPrefabs();
    EXPECT_NE(std::find(persistent.begin(), persistent.end(), "content/prefabs/Game.json"), persistent.end())
        << "the game controller is placed before level 1 like before any scene";
}

TEST(LevelPacks, EachLevelNamesTheNextAndOwnsItsAssets) {
    std::set<std::string> settingsPaths, backgroundPaths;
    for (int p = 0; p < kPackCount; ++p)
        for (int n = 1; n <= kLevels; ++n) {
            SCOPED_TRACE(LevelPath(p, n));
            const nlohmann::json scene = ReadContent(LevelPath(p, n));
            ASSERT_TRUE(scene.is_object());
            const nlohmann::json fields = ControllerFields(scene);
            ASSERT_TRUE(fields.is_object()) << "exactly one BasicLevelController";
            EXPECT_EQ(fields.value("pack", ""), kPacks[p].name);
            EXPECT_EQ(fields.value("levelNumber", 0), n);
            if (n < kLevels)
                EXPECT_EQ(fields.value("sceneToLoad", ""), LevelPath(p, n + 1));
            else
                EXPECT_EQ(fields.value("sceneToLoad", ""), p + 1 < kPackCount ? LevelPath(p + 1, 1) : kEndScene)
                    << "a pack leads on to the next, the last to the end scene";

            const std::string settings = fields.value("levelSettings", "");
            const std::string background = fields.value("BackgroundInfo", "");
            EXPECT_TRUE(settingsPaths.insert(settings).second) << settings << " is another level's";
            EXPECT_TRUE(backgroundPaths.insert(background).second) << background << " is another level's";
            EXPECT_EQ(ReadContent(settings).value("type", ""), "LevelBasicSettings") << settings;
            EXPECT_EQ(ReadContent(background).value("type", ""), "BackgroundInfo") << background;
        }
}

// The values as the game reads them: every level loads, its controller holds
// its place in the chain, and no two backgrounds of a pack look alike (each
// level has its own colour and seed for the background to glide to).
TEST(LevelPacks, EveryLevelLoadsWithItsOwnBackground) {
    engine::Log::SetEcho(false);
    engine::HeadlessRunner runner;
    for (int p = 0; p < kPackCount; ++p) {
        std::vector<BackgroundInfo> backgrounds;
        for (int n = 1; n <= kLevels; ++n) {
            SCOPED_TRACE(LevelPath(p, n));
            std::string error;
            ASSERT_TRUE(runner.LoadScene(LevelPath(p, n), &error)) << error;
            runner.Step();
            const LevelController* level = LevelController::Instance();
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->pack, kPacks[p].pack);
            EXPECT_EQ(level->levelNumber, n);
            EXPECT_GE(level->sceneToLoad.BuildIndex(), 0) << "the next scene is in the build list";
            ASSERT_NE(level->levelSettings, nullptr);
            ASSERT_NE(level->backgroundInfo(), nullptr);
            backgrounds.push_back(*level->backgroundInfo());
        }
        for (std::size_t a = 0; a < backgrounds.size(); ++a)
            for (std::size_t b = a + 1; b < backgrounds.size(); ++b) {
                const engine::Color& ca = backgrounds[a].effectColor;
                const engine::Color& cb = backgrounds[b].effectColor;
                EXPECT_FALSE(ca.r == cb.r && ca.g == cb.g && ca.b == cb.b)
                    << kPacks[p].name << " levels " << a + 1 << " and " << b + 1 << " share a colour";
                EXPECT_NE(backgrounds[a].effectSeed, backgrounds[b].effectSeed)
                    << kPacks[p].name << " levels " << a + 1 << " and " << b + 1 << " share a seed";
            }
    }
    engine::Log::SetEcho(true);
}

}  // namespace
}  // namespace level_packs
