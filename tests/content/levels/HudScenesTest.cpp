// The HUD as every shipped level carries it. The player flings anywhere
// below the top 12 % of the screen (the solver never touches there), so on
// every aspect a grid of points below that band must reach the play field,
// not the HUD — with the HUD in, and with the win banner up — while the
// pause and skip buttons answer in the band. And every level with two goals
// offers its way out when a ball held by the first goal stops short of the
// second: the reload control shows at once and reloads the level.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "game/level/Goal.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerCircle.h"
#include "game/ui/HeldBallReload.h"
#include "game/ui/WinBanner.h"

namespace hud_scenes {
namespace {

constexpr float kBand = 0.12f;  // the top share of the screen the HUD may take

struct Aspect {
    const char* name;
    int width, height;
};
const Aspect kAspects[] = {
    {"9:16", 1080, 1920}, {"3:4", 1440, 1920}, {"9:19.5", 1080, 2340}, {"16:10 window", 1280, 800}};

std::vector<std::string> LevelScenes() {
    std::string error;
    EXPECT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    std::vector<std::string> levels;
    for (int i = 0; i < engine::SceneManager::SceneCount(); ++i) {
        const std::string& path = engine::SceneManager::PathOf(i);
        if (path.find("content/scenes/") == 0 && path.find("Demo") == std::string::npos) levels.push_back(path);
    }
    return levels;
}

class HudScenes : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
    }
    void TearDown() override {
        runner_.reset();
        engine::Log::SetEcho(true);
        engine::Log::ClearBuffer();
    }

    // Loads `scene` and plays until the level has finished loading; false
    // for a scene without a level controller.
    bool OpenLevel(const std::string& scene, int width, int height) {
        runner_.reset();
        engine::HeadlessOptions options;
        options.width = width;
        options.height = height;
        runner_ = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        EXPECT_TRUE(runner_->LoadScene(scene, &error)) << error;
        runner_->Step();
        if (!LevelController::Instance()) return false;
        return StepUntil([] {
            const LevelController* level = LevelController::Instance();
            return level && level->player && !level->loadingLevel;
        });
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            runner_->Step();
        }
        return done();
    }
    void Tap(glm::vec2 at) {
        runner_->InjectTouch(0, engine::TouchPhase::Began, at);
        runner_->Step();
        runner_->InjectTouch(0, engine::TouchPhase::Ended, at);
        runner_->Step();
    }
    static glm::vec2 CentreOf(const char* objectName) {
        const engine::GameObject* go = engine::World::Get().Find(objectName);
        if (!go) return {-1.f, -1.f};
        const engine::RectTransform* rect = go->GetComponent<engine::RectTransform>();
        return rect ? rect->ScreenRect().center() : glm::vec2(-1.f, -1.f);
    }
    // Points of a 12 x 24 grid below the band, and along its lower edge, that hit UI.
    static std::vector<glm::vec2> HitsBelowTheBand(int width, int height) {
        std::vector<glm::vec2> hits;
        const float below = (1.f - kBand) * static_cast<float>(height);
        for (int j = 0; j <= 24; ++j)
            for (int i = 0; i < 12; ++i) {
                const glm::vec2 p((static_cast<float>(i) + 0.5f) / 12.f * static_cast<float>(width),
                                  j == 24 ? below - 1.f : (static_cast<float>(j) + 0.5f) / 24.f * below);
                if (engine::UI::IsPointerOverUI(p)) hits.push_back(p);
            }
        return hits;
    }

    std::unique_ptr<engine::HeadlessRunner> runner_;
};

std::string Describe(const std::vector<glm::vec2>& points) {
    std::string s;
    for (const glm::vec2& p : points) s += " (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ")";
    return s;
}

TEST_F(HudScenes, BelowTheTopBandEveryTouchReachesThePlayField) {
    const std::vector<std::string> scenes = LevelScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& scene : scenes)
        for (const Aspect& aspect : kAspects) {
            SCOPED_TRACE(scene + " at " + aspect.name);
            if (!OpenLevel(scene, aspect.width, aspect.height)) continue;
            runner_->Step(40);  // the HUD's opening animations are over
            EXPECT_EQ(Describe(HitsBelowTheBand(aspect.width, aspect.height)), "") << "with the HUD in";
            for (const char* control : {"Pause", "Skip"}) {
                const glm::vec2 c = CentreOf(control);
                EXPECT_GT(c.y, (1.f - kBand) * static_cast<float>(aspect.height)) << control << " in the band";
                EXPECT_TRUE(engine::UI::IsPointerOverUI(c)) << control << " answers a touch";
            }
            WinBanner* banner = engine::World::Get().FindObjectOfType<WinBanner>();
            ASSERT_NE(banner, nullptr) << "the level carries the HUD";
            banner->Show();
            runner_->Step(30);
            EXPECT_EQ(Describe(HitsBelowTheBand(aspect.width, aspect.height)), "") << "with the win banner up";
            EXPECT_FALSE(engine::UI::IsPointerOverUI(CentreOf("WinBanner"))) << "the banner is no pointer target";
        }
}

int CountGoals() {
    int n = 0;
    for (const engine::GameObject* go : engine::World::Get().FindGameObjectsWithTag(Goal::goalTag))
        n += go->GetComponent<GoalObjective>() != nullptr;
    return n;
}

TEST_F(HudScenes, ABallHeldShortOfTheSecondGoalGetsItsReloadAtOnce) {
    int twoGoalLevels = 0;
    int reloads = 0;  // outlives each level's listener
    for (const std::string& scene : LevelScenes()) {
        SCOPED_TRACE(scene);
        if (!OpenLevel(scene, 1080, 1920) || CountGoals() < 2) continue;
        ++twoGoalLevels;
        LevelController* level = LevelController::Instance();
        auto* reload = engine::World::Get().FindObjectOfType<HeldBallReload>();
        ASSERT_NE(reload, nullptr);
        EXPECT_FALSE(reload->showing());
        EXPECT_FALSE(engine::UI::IsPointerOverUI(CentreOf("BallReload"))) << "hidden, it is no pointer target";

        // The first goal takes the ball at rest: held, going nowhere.
        engine::GameObject* ball = level->player.Get();
        ASSERT_NE(ball, nullptr);
        const engine::GameObject* goal = engine::World::Get().FindGameObjectsWithTag(Goal::goalTag).front();
        auto* body = ball->GetComponent<engine::Rigidbody2D>();
        ASSERT_NE(body, nullptr);
        const glm::vec3 at = goal->transform().position();
        body->SetPosition({at.x, at.y});
        body->SetVelocity({0.f, 0.f});
        ASSERT_TRUE(StepUntil([&] { return ball->GetComponent<PlayerCircle>()->isDead(); }, 30)) << "held by the goal";
        ASSERT_TRUE(StepUntil([&] { return reload->showing(); }, 3)) << "shown as the held ball rests";
        level->PauseLevel();
        runner_->Step(5);
        EXPECT_TRUE(reload->showing()) << "a pause keeps it up";
        level->ResumeLevel();
        runner_->Step(20);
        const glm::vec2 c = CentreOf("BallReload");
        EXPECT_GT(c.y, (1.f - kBand) * 1920.f);
        ASSERT_TRUE(engine::UI::IsPointerOverUI(c));

        reloads = 0;
        level->startedReload.AddListener([&reloads] { ++reloads; });
        Tap(c);
        EXPECT_EQ(reloads, 1);
        EXPECT_FALSE(reload->showing());
        ASSERT_TRUE(StepUntil([&] { return !level->loadingLevel; }));
        EXPECT_FALSE(ball->GetComponent<PlayerCircle>()->isDead()) << "free to fling again";
        runner_->Step(30);
        EXPECT_FALSE(reload->showing());
        EXPECT_FALSE(engine::UI::IsPointerOverUI(c));
    }
    EXPECT_GE(twoGoalLevels, 2) << "the shipped two-goal levels were found";
}

}  // namespace
}  // namespace hud_scenes
