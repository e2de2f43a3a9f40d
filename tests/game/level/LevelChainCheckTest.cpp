// The content check's way through the levels (LevelChainCheck.h), on small
// fixture builds: a sound chain passes; a level nothing leads to, a loop, a
// gap in a pack's numbers and achievement rules naming the wrong last levels
// are each reported, naming the file and the field; the walk the tests of
// the whole game follow stops at the end scene or where the way loops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/SceneManager.h"
#include "game/level/AuthoredLevel.h"
#include "game/level/LevelChainCheck.h"
#include "tests/support/EngineTest.h"

namespace {

std::string Chain(const std::string& name) { return "tests/content/fixtures/chain/" + name + ".json"; }

class LevelChainCheckTest : public enginetest::QuietEngineTest {};

TEST_F(LevelChainCheckTest, FindsTheFaultsOfTheWayThroughTheLevels) {
    struct Case {
        const char* name;
        std::vector<std::string> scenes;
        std::string game, rules;
        std::vector<std::string> faults;  // a fragment of each expected line, in order; none: no fault
        std::vector<std::string> way;     // the levels AuthoredGame::Way walks, up to the end or the loop
    };
    const Case cases[] = {
        {"every level once, then the end scene",
         {Chain("P1"), Chain("P2"), Chain("A1"), Chain("End")},
         Chain("Game"),
         Chain("Rules"),
         {},
         {Chain("P1"), Chain("P2"), Chain("A1")}},
        {"a level no other leads to",
         {Chain("P1"), Chain("P2"), Chain("A1"), Chain("Gap4"), Chain("End")},
         Chain("Game"),
         Chain("Rules"),
         {"Gap4.json: BasicLevelController: sceneToLoad: the level lies outside the way",
          "lastPulsatingLevel: tests/content/fixtures/chain/P2.json, but the last PULSATING level is",
          "Gap4.json: BasicLevelController: levelNumber: 4 where the PULSATING levels should run 1 to 3"},
         {Chain("P1"), Chain("P2"), Chain("A1")}},
        {"a loop that never reaches the end",
         {Chain("Loop2"), Chain("P1"), Chain("P2"), Chain("A1"), Chain("End")},
         Chain("GameLoop"),
         Chain("Rules"),
         {"comes back to tests/content/fixtures/chain/Loop2.json and never reaches endScene", "A1.json", "P1.json",
          "P2.json", "levelNumber: 2 where the PULSATING levels should run 1 to 3"},
         {Chain("Loop2")}},
        {"rules naming the wrong last levels",
         {Chain("P1"), Chain("P2"), Chain("A1"), Chain("End")},
         Chain("Game"),
         Chain("WrongRules"),
         {"lastShiftingLevel: tests/content/fixtures/chain/A1.json, but the build has no SHIFTING level",
          "lastAcceleratingLevel: (none), but the last ACCELERATING level is",
          "lastPulsatingLevel: tests/content/fixtures/chain/P1.json, but the last PULSATING level is"},
         {Chain("P1"), Chain("P2"), Chain("A1")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::SetBuildList(c.scenes, &error)) << error;
        ASSERT_TRUE(engine::SceneManager::SetPersistentPrefabs({c.game}, &error)) << error;
        std::vector<std::string> errors;
        CheckLevelChain(c.rules, errors);
        ASSERT_EQ(errors.size(), c.faults.size()) << ::testing::PrintToString(errors);
        for (std::size_t i = 0; i < errors.size(); ++i)
            EXPECT_NE(errors[i].find(c.faults[i]), std::string::npos) << errors[i];
        EXPECT_EQ(AuthoredGame::Read().Way(), c.way);
    }
}

}  // namespace
