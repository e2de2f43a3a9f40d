// MenuController's actions over a build list laid out as the game's: loads
// by index and name (and what they refuse), the two level-opening actions
// and their hand-over flags, the return to the menu pressed twice, and the
// calls that reach components other parts of the game provide.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameHooks.h"
#include "game/core/SaveSystem.h"
#include "game/level/LevelController.h"
#include "game/ui/MenuController.h"
#include "tests/game/support/SlowEndLevel.h"
#include "tests/game/ui/MenuTestSupport.h"

using namespace menutest;

namespace {

// The review prompt and the game services as their components answer.
class FakeReview final : public engine::Component, public GameReviewHook {
    ZARNEL_COMPONENT(FakeReview)
public:
    int shown = 0;
    void ShowReview() override { ++shown; }
};
class FakeServices final : public engine::Component, public GameServicesHook {
    ZARNEL_COMPONENT(FakeServices)
public:
    int shown = 0;
    void ShowAchievementsUI() override { ++shown; }
};

}  // namespace

ZARNEL_REGISTER(FakeReview, "FakeReview") {}
ZARNEL_REGISTER(FakeServices, "FakeServices") {}

namespace {

class MenuControllerTest : public MenuFixture {
protected:
    static MenuController* MakeMenu() {
        return engine::World::Get().CreateGameObject("Menu")->AddComponent<MenuController>();
    }
    // Back in the menu with no load pending.
    static void BackToMenu() {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kMenu, &error)) << error;
        engine::Log::ClearBuffer();
    }
};

// A load that names no scene of the build list is an error and loads nothing.
TEST_F(MenuControllerTest, LoadsByIndexAndNameRefuseWhatTheBuildListDoesNotHold) {
    struct Case {
        const char* what;
        std::function<void(MenuController&)> load;
        std::string opens;    // "" : nothing loads
        const char* message;  // the error when nothing loads
    };
    const Case cases[] = {
        {"index", [](MenuController& m) { m.loadSceneById(kLevelBIndex); }, kLevelB, nullptr},
        {"index past the end", [](MenuController& m) { m.loadSceneById(6); }, "", "No scene with build index 6"},
        {"negative index", [](MenuController& m) { m.loadSceneById(-1); }, "", "No scene with build index -1"},
        {"path", [](MenuController& m) { m.loadSceneByName(kLevelB); }, kLevelB, nullptr},
        {"file name", [](MenuController& m) { m.loadSceneByName("level_b"); }, kLevelB, nullptr},
        {"unknown name", [](MenuController& m) { m.loadSceneByName("nope"); }, "",
         "no scene of the build list is named \"nope\""},
        {"a name two scenes share", [](MenuController& m) { m.loadSceneByName("level_a"); }, "",
         "are named \"level_a\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BackToMenu();
        c.load(*MakeMenu());
        Frame();
        EXPECT_EQ(ActivePath(), c.opens.empty() ? kMenu : c.opens);
        if (c.message) {
            EXPECT_EQ(engine::Log::Count(c.message), 1u);
            EXPECT_TRUE(engine::Log::Contains("nothing loaded"));
        }
    }
}

// Continue opens the stored level, and never the start-up scene, the menu or
// the end scene: what is not a level opens the first level. Both opening
// actions hand the level over as entered from the menu.
TEST_F(MenuControllerTest, LoadCurrentLevelOpensOnlyLevels) {
    struct Case {
        int stored;
        std::string opens;
    };
    const Case cases[] = {
        {kLevelBIndex, kLevelB}, {kOtherIndex, kOtherLevelA}, {kStartIndex, kLevelA},
        {kMenuIndex, kLevelA},   {kEndIndex, kLevelA},        {-3, kLevelA},
        {99, kLevelA},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        BackToMenu();
        gc->SetCurrentLevel(c.stored);
        gc->firstLoad = false;
        gc->leavingLevel = true;
        MakeMenu()->loadCurrentLevel();
        Frame();
        EXPECT_EQ(ActivePath(), c.opens);
        EXPECT_TRUE(gc->firstLoad);
        EXPECT_FALSE(gc->leavingLevel);
    }
}

// Nothing selected opens build index 1 (the menu itself); a selection opens
// that level. LoadLevel without the menu's animator only stores the level.
TEST_F(MenuControllerTest, LoadSelectedLevelOpensTheSelectionOrTheMenu) {
    MenuController* menu = MakeMenu();
    gc->firstLoad = false;
    gc->leavingLevel = true;
    menu->loadSelectedLevel();
    Frame();
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex, kMenuIndex);
    EXPECT_TRUE(gc->firstLoad);
    EXPECT_FALSE(gc->leavingLevel);

    MenuController::LoadLevel({kLevelB});
    Frame();
    EXPECT_EQ(ActivePath(), kMenu) << "no animator: the level is only stored";
    EXPECT_EQ(MenuController::levelSelected().Path(), kLevelB);
    MakeMenu()->loadSelectedLevel();
    Frame();
    EXPECT_EQ(ActivePath(), kLevelB);

    BackToMenu();
    gc->firstLoad = false;
    MenuController::LoadLevel({"content/scenes/Gone.json"});
    MakeMenu()->loadSelectedLevel();
    Frame();
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_TRUE(engine::Log::Contains("\"content/scenes/Gone.json\": it is not a scene of the build list"));
    EXPECT_FALSE(gc->firstLoad) << "nothing opened, nothing handed over";
}

// A second press while the return runs is ignored: the level's end routine
// runs once and the menu opens once it is done, not at once.
TEST_F(MenuControllerTest, ReturnToMainMenuPressedTwiceReturnsOnce) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(kLevelB, &error)) << error;
    SlowEndLevel::endsFinished = 0;
    engine::World::Get().CreateGameObject("Level")->AddComponent<SlowEndLevel>();
    MenuController* menu = MakeMenu();
    Frame();
    menu->ReturnToMainMenu();
    Frame();
    menu->ReturnToMainMenu();
    EXPECT_EQ(engine::Log::Count("Already returning to the Main Menu."), 1u);
    EXPECT_TRUE(gc->leavingLevel);
    Frame(10);
    EXPECT_EQ(ActivePath(), kLevelB) << "the end routine still runs";
    Frame(30);
    EXPECT_EQ(ActivePath(), kMenu);
    EXPECT_EQ(engine::Log::Count("Returned to the Main Menu."), 1u);
    EXPECT_EQ(SlowEndLevel::endsFinished, 1) << "the level ended once";
}

TEST_F(MenuControllerTest, PauseAndResumeWithoutALevelLogBoth) {
    MenuController* menu = MakeMenu();
    menu->PauseLevel();
    menu->ResumeLevel();
    EXPECT_EQ(engine::Log::Count("Error: Level Controller is Null!"), 2u);
    EXPECT_TRUE(engine::Log::Contains("Level Paused."));
    EXPECT_TRUE(engine::Log::Contains("Level Resumed."));
    menu->ReloadCurrentLevel();  // no level: nothing at all
    Frame();
    EXPECT_EQ(ActivePath(), kMenu);
}

// The review and achievements buttons reach whatever component provides
// them; without one, each press logs one error.
TEST_F(MenuControllerTest, ReviewAndAchievementsGoThroughTheirHooks) {
    MenuController* menu = MakeMenu();
    menu->ReviewGame();
    menu->OpenAchievements();
    EXPECT_EQ(engine::Log::Count("Error: Review Controller is Null!"), 1u);
    EXPECT_EQ(engine::Log::Count("Error: Social Services Manager is Null!"), 1u);

    auto* review = engine::World::Get().CreateGameObject("Review")->AddComponent<FakeReview>();
    auto* services = engine::World::Get().CreateGameObject("Services")->AddComponent<FakeServices>();
    menu->ReviewGame();
    menu->OpenAchievements();
    EXPECT_EQ(review->shown, 1);
    EXPECT_EQ(services->shown, 1);
}

// Wiping the settings empties the store; deleting the save file leaves the
// state in memory for the next save point.
TEST_F(MenuControllerTest, ClearPreferencesAndDeleteGameData) {
    MenuController* menu = MakeMenu();
    engine::SettingsStore::Get().SetInt("SettingsSound", 3);
    menu->ClearPreferences();
    EXPECT_FALSE(engine::SettingsStore::Get().HasKey("SettingsSound"));
    EXPECT_TRUE(engine::Log::Contains("Warning: Player prefs have been deleted!"));

    gc->SetCurrentLevel(kLevelBIndex);
    ASSERT_TRUE(Tolvane::Utils::SaveSystem::SaveGame(GameController::gameState()));
    ASSERT_TRUE(std::filesystem::exists(Tolvane::Utils::SaveSystem::SavePath()));
    menu->DeleteGameData();
    EXPECT_FALSE(std::filesystem::exists(Tolvane::Utils::SaveSystem::SavePath()));
    EXPECT_EQ(gc->GetCurrentLevel(), kLevelBIndex);
    menu->DeleteGameData();  // none there: only the warning again
    EXPECT_EQ(engine::Log::Count("Warning: Deleted Game data!"), 2u);
}

}  // namespace
