// The level titles as a player reads them: the first and the last level of
// each pack, taken from the build list, show "• PACK •" and "LEVEL n" in
// every title on screen after the level's first frame, n running from 1 to
// the pack's size. A pack numbered wrongly, a title whose labels
// lost their reference or a level outside its pack's count shows here.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Label.h"
#include "game/core/GameTypes.h"
#include "game/level/AuthoredLevel.h"
#include "game/ui/LevelPackNamer.h"

namespace {

struct TitleCase {
    std::string scene;
    std::string pack;
    int number = 0;
};

// Each pack's first and last level; a pack of one level gives one case.
std::vector<TitleCase> FirstAndLastOfEachPack(const AuthoredGame& game) {
    std::vector<TitleCase> cases;
    for (PackName p : {PackName::PULSATING, PackName::ACCELERATING, PackName::COLLAPSING, PackName::SHIFTING}) {
        const std::string pack(PackNameToString(p));
        const std::vector<std::string> levels = game.PackLevels(pack);
        if (levels.empty()) continue;
        cases.push_back({levels.front(), pack, 1});
        if (levels.size() > 1) cases.push_back({levels.back(), pack, static_cast<int>(levels.size())});
    }
    return cases;
}

TEST(LevelTitles, EachPacksFirstAndLastLevelShowTheirPackAndNumber) {
    engine::Log::SetEcho(false);
    engine::HeadlessRunner runner;
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    const std::vector<TitleCase> cases = FirstAndLastOfEachPack(AuthoredGame::Read());
    ASSERT_GE(cases.size(), 2u) << "the build list holds no pack";
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(runner.LoadScene(c.scene, &error)) << error;
        runner.Step();
        const std::vector<LevelPackNamer*> titles = engine::World::Get().FindObjectsOfType<LevelPackNamer>();
        ASSERT_FALSE(titles.empty()) << "the level shows no title";
        for (const LevelPackNamer* title : titles) {
            ASSERT_TRUE(title->packText && title->levelText) << title->gameObject().name;
            EXPECT_EQ(title->packText->text, "\xE2\x80\xA2 " + c.pack + " \xE2\x80\xA2");
            EXPECT_EQ(title->levelText->text, "LEVEL " + std::to_string(c.number));
        }
    }
    engine::Log::SetEcho(true);
    engine::Log::ClearBuffer();
}

}  // namespace
