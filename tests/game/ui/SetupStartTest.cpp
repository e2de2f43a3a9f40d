// The start-up scene: the consent screen on the first launch (and at every
// launch in debug mode), the held background load of the main menu and its
// timing, the plain launch after an answer, and a menu that cannot load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/GameController.h"
#include "game/core/SaveSystem.h"
#include "game/ui/SetupStart.h"

namespace {

// Runs the real start-up scene in a headless runner and steps it frame by frame, with the world,
// log, settings and exit state read between steps. Launch builds a new runner on the same data
// folder, so what one launch stores is there for the next, as when a player restarts the game. A
// test then runs the first frame, answers the consent screen with OpenMainMenu where it is shown,
// and steps until the menu scene is active. Progress is followed through the lines the game logs
// while the load is held.
const std::string kDir = "tests/content/fixtures/game/ui/";
const std::string kStart = "content/scenes/Start.json";
const std::string kMenu = kDir + "Menu.json";

class SetupStartTest : public ::testing::Test {
protected:
    // The process id and the test's name make the folder unique, so tests run at the same time in
    // several processes do not share saves. Anything left there by an earlier run is deleted
    // first.
    SetupStartTest()
        : data_(std::filesystem::temp_directory_path() /
                ("zarnel-start-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(data_);
    }
    ~SetupStartTest() override { std::filesystem::remove_all(data_); }
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
    }
    // The runner goes before the destructor deletes the data folder, since gtest calls TearDown
    // ahead of the fixture's destructor.
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
    }

    // A launch of the game on this case's data folder: the start-up scene
    // loaded, its first frame not yet run. `debug` sets the scene's debugMode.
    void Launch(bool debug = false, const std::string& game = kDir + "TestGame.json") {
        // The old runner must be gone before the new one is built. Assigning alone would construct
        // the second while the first still lives, and both work on the one World.
        runner_.reset();
        engine::HeadlessOptions options;
        options.dataDir = data_;
        options.buildList = {kStart, kMenu, kDir + "Level.json", kDir + "BrokenMenu.json", "content/scenes/End.json"};
        options.persistent = std::vector<std::string>{game};
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        ASSERT_TRUE(runner_->LoadScene(kStart, &error)) << error;
        ASSERT_NE(Startup(), nullptr);
        // Set between the load and the first frame, so the scene's start already sees it.
        Startup()->debugMode = debug;
        // Lines from loading are dropped, so ProgressLines counts from the launch's first frame.
        engine::Log::ClearBuffer();
    }
    // Looked up at each call, because every launch makes a new object and a kept pointer would
    // outlive its scene.
    static SetupStart* Startup() { return engine::World::Get().FindObjectOfType<SetupStart>(); }
    static std::string Active() { return engine::SceneManager::GetActiveScene().path; }
    static bool ConsentShown() {
        return Startup() && Startup()->consentScreen && Startup()->consentScreen->activeSelf();
    }
    // Counts the game's own lines that are exactly "0" or "0.9", the two progress values a held
    // load reports. Engine lines are left out.
    static int ProgressLines() {
        int n = 0;
        for (const auto& line : engine::Log::Buffer())
            if (!line.engine && (line.text == "0" || line.text == "0.9")) ++n;
        return n;
    }
    void Step(int frames = 1) { runner_->Step(frames); }
    // The condition is tested before each step, so nothing runs if it already holds. At 60 frames
    // a second the default limit is ten seconds; when it is reached, the result is the condition's
    // last value.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames && !done(); ++i) runner_->Step();
        return done();
    }

    std::filesystem::path data_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

TEST_F(SetupStartTest, ConsentTableAndTheLaunchAfter) {
    struct Case {
        bool answeredBefore;  // "ZConsentPP" stored by an earlier launch
        bool debugMode;
        bool toggleOn;
    };
    // The first three have no stored answer and show the screen. The next two have one, but debug
    // mode shows the screen again. The last has an answer and no debug mode, so it goes straight
    // to the menu.
    const Case cases[] = {{false, false, false}, {false, false, true}, {false, true, true},
                          {true, true, false},   {true, true, true},   {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "answered " << c.answeredBefore << ", debug " << c.debugMode << ", toggle " << c.toggleOn);
        std::filesystem::remove_all(data_);
        // The earlier answer is given by playing through a whole launch, so the key and the save
        // are those the game itself writes.
        if (c.answeredBefore) {
            Launch();
            Step();
            ASSERT_TRUE(ConsentShown());
            Startup()->OpenMainMenu();
            ASSERT_TRUE(StepUntil([] { return Active() == kMenu; }));
        }
        const bool consent = !c.answeredBefore || c.debugMode;
        Launch(c.debugMode);
        Step();
        EXPECT_EQ(ConsentShown(), consent);
        if (!consent) {
            // Straight to the loading animation, the menu loading behind it.
            EXPECT_NE(Startup()->menuLoad(), nullptr);
            EXPECT_TRUE(Startup()->anim->IsInState("Loop"));
            EXPECT_TRUE(StepUntil([] { return Active() == kMenu; }));
            EXPECT_EQ(ProgressLines(), 0) << "the plain launch logs no progress";
            continue;
        }
        // In the debug cases the earlier launch had stored this key, so its absence shows that a
        // debug launch forgets the answer until the player gives it again.
        EXPECT_FALSE(engine::SettingsStore::Get().HasKey("ZConsentPP"));
        Step(30);
        EXPECT_EQ(Startup()->menuLoad(), nullptr) << "the screen waits for the player";
        Startup()->toCheck->SetIsOn(c.toggleOn);
        // Deleted just before the answer, so the file found below was written by it.
        std::filesystem::remove(Tolvane::Utils::SaveSystem::SavePath());
        Startup()->OpenMainMenu();
        Startup()->OpenMainMenu();  // a double click starts one load
        EXPECT_EQ(engine::SettingsStore::Get().GetInt("ZConsentPP"), 1);
        EXPECT_EQ(GameController::Instance()->GetConsent(), c.toggleOn);
        EXPECT_TRUE(std::filesystem::exists(Tolvane::Utils::SaveSystem::SavePath())) << "the choice is saved";
        EXPECT_TRUE(Startup()->consentAnim->IsInState("BasicFade"));
        ASSERT_TRUE(StepUntil([] { return Active() == kMenu; }));
        EXPECT_GE(ProgressLines(), 1);

        // The next launch goes straight to the loading animation, and the choice stays.
        Launch();
        Step();
        EXPECT_FALSE(ConsentShown());
        EXPECT_NE(Startup()->menuLoad(), nullptr);
        EXPECT_EQ(GameController::Instance()->GetConsent(), c.toggleOn);
    }
}

// Follows the held load frame by frame: the fade and the first progress line come at once,
// "closeLoop" fires in the first frame that begins with progress at 0.9, and the menu is activated
// one second of game time later.
TEST_F(SetupStartTest, CloseLoopInTheFirstHeldFrameActivationOneSecondLater) {
    Launch();
    Step();
    Startup()->OpenMainMenu();
    const std::shared_ptr<engine::AsyncOperation> load = Startup()->menuLoad();
    ASSERT_NE(load, nullptr);
    EXPECT_FALSE(load->allowSceneActivation);
    EXPECT_EQ(ProgressLines(), 1) << "the first test runs in the frame of the fade, progress 0";

    engine::Animator* anim = Startup()->anim.Get();
    // The loading animation leaves "Loop" in the frame "closeLoop" fires.
    const auto closed = [&] { return anim->IsTriggerSet("closeLoop") || !anim->IsInState("Loop"); };
    int waited = 0;
    for (int frame = 0; frame < 10 && !closed(); ++frame) {
        // Read before the step, because the rule is about the progress a frame begins with. If the
        // load reaches 0.9 during one frame, the animation closes in the next, not in the same
        // one.
        const float before = load->progress();
        Step();
        if (closed()) {
            EXPECT_FLOAT_EQ(before, 0.9f) << "closed before the load was held";
            break;
        }
        EXPECT_NE(before, 0.9f) << "a frame began with the load held, yet the animation did not close";
        ++waited;
    }
    ASSERT_TRUE(closed());
    EXPECT_LE(waited, 2) << "the scene is read at the end of a frame";
    // With one frame of waiting, for instance, there are two lines: one from OpenMainMenu and one
    // from the waiting frame. The frame that closes the loop adds none.
    EXPECT_EQ(ProgressLines(), 1 + waited) << "one line a frame of waiting, the first in the frame of the fade";
    const double closedAt = engine::Time::time();

    ASSERT_TRUE(StepUntil([] { return Active() == kMenu; }));
    const double activatedAt = engine::Time::time();
    // The tolerance is one and a half frames, 0.025 s, as both times are read only at whole
    // frames.
    EXPECT_NEAR(activatedAt - closedAt, 1.0, 1.5 / 60.0) << "1 s of game time, then the menu";
}

TEST_F(SetupStartTest, WaitIsGameTimeSoASlowClockHoldsTheMenu) {
    Launch();
    Step();
    Startup()->OpenMainMenu();
    engine::Time::SetTimeScale(0.5f);
    // 61 frames are about 1.02 s of real time but only 0.51 s of game time. With the 70 allowed
    // below that makes 131 frames, or 1.09 s of game time, which leaves 11 frames for the load
    // itself.
    Step(61);
    EXPECT_EQ(Active(), kStart) << "a second of real time is half a second of game time here";
    EXPECT_TRUE(StepUntil([] { return Active() == kMenu; }, 70));
}

// This game file leads to a menu whose content names a component that does not exist. The load
// fails in the background, so the failure has to come out as an exit request with status 1 and the
// content error as its reason.
TEST_F(SetupStartTest, MenuThatCannotLoadEndsTheRunWithTheContentError) {
    Launch(false, kDir + "TestGameBrokenMenu.json");
    Step();
    Startup()->OpenMainMenu();
    Step(3);
    EXPECT_TRUE(engine::AppInfo::exitRequested());
    EXPECT_EQ(engine::AppInfo::exitStatus(), 1);
    EXPECT_NE(engine::AppInfo::exitReason().find("NoSuchComponent"), std::string::npos)
        << engine::AppInfo::exitReason();
    // Counted after the exit request, so the 30 frames that follow must add no line of any kind.
    const std::size_t lines = engine::Log::Buffer().size();
    Step(30);
    EXPECT_EQ(engine::Log::Buffer().size(), lines) << "no progress lines once the load has failed";
    EXPECT_EQ(Active(), kStart);
}

}  // namespace
