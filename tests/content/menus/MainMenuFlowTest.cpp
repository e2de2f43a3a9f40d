// The shipped main menu played as a player would: a start without arguments
// on an empty data folder answers the consent screen and reaches the menu
// with its special opening, the packs lead to PULSATING's
// page, its first level opens from the menu (entered from the menu: the
// HUD's opening plays), its second is locked; back from the level the menu
// plays its plain opening and "continue" opens the level reached. Taps land
// on the centres of the controls' screen rects, so a moved button moves the
// tap with it; a control under a closed screen gets nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/ui/MenuController.h"

namespace {

constexpr const char* kMenu = "content/scenes/MainMenu.json";
constexpr const char* kLevel1 = "content/scenes/Pulsating01.json";

class MainMenuFlow : public ::testing::Test {
protected:
    MainMenuFlow() { engine::Log::SetEcho(false); }
    ~MainMenuFlow() override { engine::Log::SetEcho(true); }

    // The object at `path` below the menu canvas.
    static engine::GameObject* Control(const std::string& path) {
        engine::GameObject* menu = engine::World::Get().Find("Menu");
        if (!menu) return nullptr;
        engine::Transform* t = menu->transform().Find(path);
        return t ? &t->gameObject() : nullptr;
    }
    void Tap(const std::string& path) {
        engine::GameObject* go = Control(path);
        ASSERT_NE(go, nullptr) << path;
        Tap(*go);
    }
    void Tap(engine::GameObject& go) {
        const glm::vec2 at = go.GetComponent<engine::RectTransform>()->ScreenRect().center();
        runner.InjectTouch(0, engine::TouchPhase::Began, at);
        runner.Step();
        runner.InjectTouch(0, engine::TouchPhase::Ended, at);
        runner.Step();
    }
    static const std::string& Active() { return engine::SceneManager::GetActiveScene().path; }
    static std::string MenuState() {
        engine::GameObject* menu = engine::World::Get().Find("Menu");
        engine::Animator* a = menu ? menu->GetComponent<engine::Animator>() : nullptr;
        return a ? a->currentStateName() : "";
    }

    engine::HeadlessRunner runner;
};

TEST_F(MainMenuFlow, MenuToPackPageToLevelAndBack) {
    ASSERT_TRUE(runner.LoadScene("0"));
    runner.Step(20);
    engine::GameObject* consent = engine::World::Get().Find("Consent");
    ASSERT_NE(consent, nullptr);
    engine::Transform* proceed = consent->transform().Find("SafeArea/Panel/Continue");
    ASSERT_NE(proceed, nullptr);
    Tap(proceed->gameObject());
    runner.Step(70);
    ASSERT_EQ(Active(), kMenu) << "the start-up scene opens the menu once the consent screen is answered";
    EXPECT_EQ(MenuState(), "OpenSpecial") << "the run's first opening";
    runner.Step(90);

    Tap("SafeArea/Main/Packs");
    runner.Step(30);
    EXPECT_EQ(MenuState(), "PacksIn");
    Tap("SafeArea/Packs/Pack PULSATING");
    runner.Step(30);
    EXPECT_EQ(MenuState(), "LevelsIn");

    const std::string page = "SafeArea/Levels/Page PULSATING/Scroll/Viewport/Content/";
    EXPECT_FALSE(Control(page + "Level 2")->GetComponent<engine::Button>()->interactable)
        << "level 2 opens once level 1 is cleared";
    Tap(page + "Level 2");
    runner.Step(40);
    EXPECT_EQ(Active(), kMenu) << "a locked level opens nothing";

    Tap(page + "Level 1");
    EXPECT_EQ(MenuController::levelSelected().Path(), kLevel1);
    runner.Step(40);
    ASSERT_EQ(Active(), kLevel1) << "the menu's closing loads the level picked";
    GameController* gc = GameController::Instance();
    EXPECT_TRUE(gc->firstLoad) << "entered from the menu";
    EXPECT_FALSE(gc->leavingLevel);
    runner.Step(60);
    EXPECT_EQ(gc->GetCurrentLevel(), 2) << "PULSATING 1 is build index 2";

    // Back to the menu the way the pause menu does it.
    engine::World::Get().CreateGameObject("Return")->AddComponent<MenuController>()->ReturnToMainMenu();
    runner.Step(200);
    ASSERT_EQ(Active(), kMenu);
    runner.Step(2);
    EXPECT_EQ(MenuState(), "Open") << "every later opening is the plain one";
    runner.Step(60);

    Tap("SafeArea/Main/Continue");
    runner.Step(40);
    EXPECT_EQ(Active(), kLevel1) << "continue opens the level reached";
}

// Every level of the build list has exactly one button in the menu, so a
// level added to the list without its button (or twice) fails here.
TEST(MainMenuContent, EveryLevelOfTheBuildListHasOneButton) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    auto read = [](const std::string& path) {
        std::ifstream in(std::filesystem::path(ZARNEL_SOURCE_DIR) / path);
        return nlohmann::json::parse(in, nullptr, false);
    };
    // Every component of a scene file, children included.
    auto components = [](const nlohmann::json& scene) {
        std::vector<nlohmann::json> all;
        const nlohmann::json roots = scene.value("objects", nlohmann::json::array());
        std::vector<nlohmann::json> stack(roots.begin(), roots.end());
        while (!stack.empty()) {
            const nlohmann::json object = stack.back();
            stack.pop_back();
            for (const auto& c : object.value("components", nlohmann::json::array())) all.push_back(c);
            for (const auto& child : object.value("children", nlohmann::json::array())) stack.push_back(child);
        }
        return all;
    };
    std::map<std::string, int> buttons;
    for (const auto& c : components(read(kMenu))) {
        const std::string type = c.value("type", "");
        if (type != "LevelButton" && type != "LevelMultiButton") continue;
        const std::string level = c.value("fields", nlohmann::json::object()).value("sceneToLoad", "");
        if (!level.empty()) ++buttons[level];
    }
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const std::string& path = engine::SceneManager::PathOf(i);
        bool isLevel = false;
        for (const auto& c : components(read(path))) isLevel |= c.value("type", "") == "BasicLevelController";
        EXPECT_EQ(buttons[path], isLevel ? 1 : 0) << path;
    }
}

}  // namespace
