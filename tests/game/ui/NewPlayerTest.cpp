// The shipped start-up, menu and settings as a new player meets them, on an
// empty data folder: the consent screen, the menu, settings changed through
// the window's own controls and still set after a restart, and a wipe of the
// settings that brings the consent screen back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/app/HeadlessRunner.h"
#include "engine/audio/AudioListener.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/storage/SettingsStore.h"
#include "game/ui/ModalWindowManagerMine.h"
#include "game/ui/SettingsManager.h"
#include "game/ui/SetupStart.h"

namespace {

const std::string kMenu = "content/scenes/MainMenu.json";

class NewPlayerTest : public ::testing::Test {
protected:
    NewPlayerTest()
        : data_(std::filesystem::temp_directory_path() /
                ("zarnel-newplayer-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(data_);
    }
    ~NewPlayerTest() override { std::filesystem::remove_all(data_); }
    void SetUp() override { engine::Log::SetEcho(false); }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
    }

    // A launch of the shipped game (build index 0) on this case's data folder, its first frame run.
    void Launch() {
        runner_.reset();
        engine::HeadlessOptions options;
        options.dataDir = data_;
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene("0", &error)) << error;
        runner_->Step();
    }
    bool StepUntilMenu() {
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().path != kMenu; ++i) runner_->Step();
        runner_->Step();  // the menu's first frame
        return engine::SceneManager::GetActiveScene().path == kMenu;
    }
    static bool ConsentShown() {
        const SetupStart* s = engine::World::Get().FindObjectOfType<SetupStart>();
        return s && s->consentScreen && s->consentScreen->activeSelf();
    }
    static SettingsManager* Settings() { return engine::World::Get().FindObjectOfType<SettingsManager>(); }
    static Tolvane::UI::ModalWindowManagerMine* Window(const char* name) {
        engine::GameObject* go = engine::World::Get().Find(name);
        return go ? go->GetComponent<Tolvane::UI::ModalWindowManagerMine>() : nullptr;
    }

    std::filesystem::path data_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

TEST_F(NewPlayerTest, ConsentMenuSettingsKeptAcrossARestartAndAWipeBringsConsentBack) {
    Launch();
    ASSERT_TRUE(ConsentShown()) << "an empty data folder starts with the consent screen";
    engine::World::Get().FindObjectOfType<SetupStart>()->OpenMainMenu();
    ASSERT_TRUE(StepUntilMenu());

    SettingsManager* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_FLOAT_EQ(settings->soundSlider->value, 10.f);
    ASSERT_NE(Window("SettingsWindow"), nullptr);
    Window("SettingsWindow")->OpenWindow();
    runner_->Step(20);
    // Through the controls, so the window's authored wiring is what is tried.
    settings->soundSlider->SetValue(5.f);
    settings->effectSwitch->SetIsOn(true);
    settings->notificationSwitch->SetIsOn(false);
    runner_->Step();
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);

    Launch();
    EXPECT_FALSE(ConsentShown());
    ASSERT_TRUE(StepUntilMenu());
    settings = Settings();
    EXPECT_FLOAT_EQ(settings->soundSlider->value, 5.f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.5f);
    EXPECT_TRUE(settings->effectSwitch->isOn);
    EXPECT_FALSE(settings->notificationSwitch->isOn);

    // The wipe sits behind its confirmation window.
    Tolvane::UI::ModalWindowManagerMine* confirm = Window("ClearPrefs");
    ASSERT_NE(confirm, nullptr);
    ASSERT_EQ(confirm->buttons.size(), 2u);
    confirm->buttons[1]->Press();
    EXPECT_TRUE(engine::SettingsStore::Get().HasKey("ZConsentPP")) << "a hidden window takes no press";
    Window("SettingsWindow")->OpenWindow();
    confirm->OpenWindow();
    runner_->Step(20);
    confirm->buttons[0]->Press();  // cancel
    EXPECT_TRUE(engine::SettingsStore::Get().HasKey("ZConsentPP"));
    confirm->buttons[1]->Press();
    EXPECT_FALSE(engine::SettingsStore::Get().HasKey("ZConsentPP"));
    runner_->Step();

    Launch();
    EXPECT_TRUE(ConsentShown()) << "a wipe brings the consent screen back";
}

}  // namespace
