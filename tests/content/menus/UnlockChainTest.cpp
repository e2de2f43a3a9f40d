// The unlock chain as a player meets it: from a new game state the levels
// are cleared one at a time, in the order the game plays them, and after
// each the main menu is loaded afresh. Exactly the levels up to the next
// one open (a pack's first level once the pack before is done), and a pack's
// hint shows until the previous pack's last level is cleared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"
#include "game/ui/LevelButton.h"
#include "game/ui/LevelMultiButton.h"

namespace {

constexpr const char* kMenu = "content/scenes/MainMenu.json";

struct Level {
    std::string path;
    int index = -1;
    PackName pack = PackName::NONE;
};

// The levels in the order the game plays them: from the first, each
// level's sceneToLoad, until a scene that is no level.
std::vector<Level> PlayOrder(engine::HeadlessRunner& runner) {
    std::vector<Level> order;
    std::string next = GameController::Instance()->firstLevel.Path();
    while (!next.empty() && order.size() < 200) {
        if (!runner.LoadScene(next)) break;
        const LevelController* level = LevelController::Instance();
        if (!level) break;
        order.push_back({next, engine::SceneManager::BuildIndexOf(next), level->pack});
        next = level->sceneToLoad.Path();
    }
    return order;
}

TEST(UnlockChain, EachClearedLevelOpensExactlyTheNext) {
    engine::Log::SetEcho(false);
    engine::HeadlessRunner runner;
    ASSERT_TRUE(runner.LoadScene(kMenu));
    const std::vector<Level> order = PlayOrder(runner);
    ASSERT_GE(order.size(), 20u);
    for (std::size_t cleared = 0; cleared <= order.size(); ++cleared) {
        SCOPED_TRACE(std::to_string(cleared) + " levels cleared");
        ASSERT_TRUE(runner.LoadScene(kMenu));
        runner.Step();
        std::size_t open = 0, buttons = 0;
        for (std::size_t i = 0; i < order.size(); ++i) {
            bool found = false, interactable = false, hintShown = false, multi = false;
            for (LevelButton* b : engine::World::Get().FindObjectsOfType<LevelButton>(true))
                if (b->sceneToLoad.Path() == order[i].path && b->button) {
                    found = true;
                    interactable = b->button->interactable;
                }
            for (LevelMultiButton* b : engine::World::Get().FindObjectsOfType<LevelMultiButton>(true))
                if (b->sceneToLoad.Path() == order[i].path && b->button) {
                    found = multi = true;
                    interactable = b->button->interactable;
                    hintShown = b->unlockTutorial && b->unlockTutorial->activeSelf();
                }
            ASSERT_TRUE(found) << order[i].path << " has no level button";
            ++buttons;
            const bool shouldOpen = i <= cleared;
            EXPECT_EQ(interactable, shouldOpen) << order[i].path;
            if (multi) {
                EXPECT_EQ(hintShown, !shouldOpen) << order[i].path << ": the pack's hint";
            }
            if (interactable) ++open;
        }
        EXPECT_EQ(buttons, order.size());
        EXPECT_EQ(open, std::min(cleared + 1, order.size()));
        if (cleared < order.size())
            GameController::Instance()->AddLevelCompleted(
                order[cleared].pack, engine::SceneInfo{0, order[cleared].path, order[cleared].index});
    }
    engine::Log::SetEcho(true);
}

}  // namespace
