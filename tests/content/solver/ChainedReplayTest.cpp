// The whole game in one headless session, as a player goes through it: the
// start-up scene's consent answered, the menu's "continue" opens the first
// level, and each level of the way through the build list is played by its
// shipped replay and loads the next by its win, through the end scene and
// its way back to the menu. Each replay counts its frames from its level's
// load (HeadlessRunner::PlayOnLoad), so a level must be won on the same
// frame, in the same physics state, as in a session that began with it.
//
// At the end the save file holds every level cleared and the flags of every
// pack that has levels (and the game's once every pack has them), the game
// services heard each of those achievements, and the review prompt came up
// after exactly the wins whose next scene lies at the prompt's build index
// or later. Its waits are cut to nothing for the run, so every such win
// offers it; the driver answers "Not now", since the dialog takes the
// pointer. Packs, levels and indices come from the build list and the
// scenes, so a pack added to the build is played here too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/GameServices.h"
#include "engine/replay/Replay.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameController.h"
#include "game/core/GameTypes.h"
#include "game/core/SaveSystem.h"
#include "game/level/AuthoredLevel.h"
#include "game/level/LevelController.h"
#include "game/services/GPGSIds.h"
#include "game/services/ReviewController.h"
#include "game/services/ReviewDialog.h"

namespace solver_test {
namespace {

namespace fs = std::filesystem;
using Tolvane::Utils::AchievementData;

struct LevelWin {
    std::int64_t frame = -1;  // frames from the level's load to the win
    std::optional<std::uint64_t> hash;
};

// The win as a session that begins with the level sees it.
LevelWin FreshWin(const engine::Replay& replay) {
    engine::HeadlessRunner runner(engine::HeadlessOptions::For(replay));
    LevelWin win;
    if (!runner.LoadScene(replay.scene)) return win;
    bool won = false;
    LevelController::Instance()->playerWon.AddListener([&won] { won = true; });
    runner.Play(replay);
    while (!won && runner.Frame() < replay.PlaybackLength()) runner.Step();
    if (won) win = {runner.Frame(), runner.StateHash()};
    return win;
}

// What completing a pack leaves: its flag in the save file and its
// achievement.
struct PackEnd {
    PackName pack;
    bool AchievementData::*flag;
    const std::string& (*achievement)();
};
const PackEnd kPackEnds[] = {
    {PackName::PULSATING, &AchievementData::completedPulsating, &GPGSIds::achievement_complete_pulsating_pack},
    {PackName::ACCELERATING, &AchievementData::completedAccelerating, &GPGSIds::achievement_complete_accelerating_pack},
    {PackName::COLLAPSING, &AchievementData::completedCollapsing, &GPGSIds::achievement_complete_collapsing_pack},
    {PackName::SHIFTING, &AchievementData::completedShifting, &GPGSIds::achievement_complete_shifting_pack},
};

// The centre of the active, interactable button at `path` below `root`.
std::optional<glm::vec2> ControlAt(engine::GameObject* root, const char* path) {
    engine::Transform* t = root ? root->transform().Find(path) : nullptr;
    if (!t || !t->gameObject().activeInHierarchy()) return std::nullopt;
    const auto* button = t->gameObject().GetComponent<engine::Button>();
    const auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
    if (!button || !rect || !button->isActiveAndEnabled() || !button->IsInteractable()) return std::nullopt;
    return rect->ScreenRect().center();
}

class WholeGame {
public:
    explicit WholeGame(const engine::Replay& first) : runner(engine::HeadlessOptions::For(first)) {}

    // One frame; a review dialog that came up is answered "Not now" with a
    // tap, and counted for the last win.
    void Step() {
        if (pendingRelease_) {
            runner.InjectTouch(0, engine::TouchPhase::Ended, *pendingRelease_);
            pendingRelease_.reset();
        }
        runner.Step();
        ReviewDialog* dialog = ReviewDialog::Open();
        if (!dialog || dialog->Id() == answered_) return;
        if (const std::optional<glm::vec2> notNow = ControlAt(&dialog->gameObject(), "Window/NotNow")) {
            answered_ = dialog->Id();
            ++dialogsAfterWin[lastWin];
            runner.InjectTouch(0, engine::TouchPhase::Began, *notNow);
            pendingRelease_ = notNow;
        }
    }
    // Steps until `done` holds, at most `frames`; true when it held.
    template <typename F>
    bool StepUntil(const F& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    // Taps the control of the scene's `root` object at `path` whenever it
    // can be used, every half second (a screen still fading in lets a tap
    // through to nothing), until `done` holds, at most `frames` from now;
    // true when it held.
    template <typename F>
    bool TapUntil(const char* root, const char* path, const F& done, int frames) {
        std::int64_t lastTap = -kRetapFrames;
        for (int i = 0; i < frames && !done(); ++i) {
            const std::optional<glm::vec2> at = ControlAt(engine::World::Get().Find(root), path);
            if (at && runner.Frame() - lastTap >= kRetapFrames) {
                lastTap = runner.Frame();
                runner.InjectTouch(0, engine::TouchPhase::Began, *at);
                Step();
                runner.InjectTouch(0, engine::TouchPhase::Ended, *at);
            }
            Step();
        }
        return done();
    }
    static const std::string& Active() { return engine::SceneManager::GetActiveScene().path; }

    engine::HeadlessRunner runner;
    int lastWin = -1;                    // chain index of the last level won; -1 before the first win
    std::map<int, int> dialogsAfterWin;  // by chain index

private:
    static constexpr std::int64_t kRetapFrames = 30;
    engine::ObjectId answered_{};
    std::optional<glm::vec2> pendingRelease_;
};

TEST(ChainedReplays, TheWholeGameFromTheConsentThroughEveryLevelBackToTheMenu) {
    engine::Log::SetEcho(false);
    AuthoredGame game;
    std::vector<engine::Replay> chain;
    {
        engine::HeadlessRunner reader;
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
        game = AuthoredGame::Read();
        for (const std::string& scene : game.Way()) {
            const fs::path file = engine::ContentPaths::Root() / "content" / "replays" / fs::path(scene).filename();
            std::optional<engine::Replay> replay = engine::Replay::Load(file, &error);
            ASSERT_TRUE(replay) << scene << " has no shipped replay: " << error;
            ASSERT_EQ(replay->scene, scene) << file;
            chain.push_back(std::move(*replay));
        }
    }
    ASSERT_GE(chain.size(), 2u) << "the build list makes no way through its levels";
    ASSERT_EQ(chain.size(), game.levels.size()) << "levels lie outside the way from the first level to the end";
    std::vector<LevelWin> fresh;
    for (const engine::Replay& replay : chain) fresh.push_back(FreshWin(replay));

    WholeGame run(chain.front());
    auto services = std::make_unique<engine::FakeGameServices>();
    const engine::FakeGameServices& reported = *services;
    engine::GameServices::Use(std::move(services));
    std::size_t level = 0;
    std::int64_t loadedAt = 0;
    bool won = false;
    // A load activates at the end of a frame: the level's first frame is the next.
    engine::SceneManager::sceneLoaded->AddListener([&](const engine::SceneInfo&) {
        loadedAt = engine::Time::frameCount() + (engine::Time::inFrame() ? 1 : 0);
        if (LevelController* c = LevelController::Instance()) c->playerWon.AddListener([&won] { won = true; });
    });

    ASSERT_TRUE(run.runner.LoadScene("0"));
    ReviewController* review = ReviewController::Instance();
    ASSERT_NE(review, nullptr) << "the persistent prefabs hold no review prompt";
    review->reviewPromptTimer = 0.f;
    review->reviewRequestTimer = 0.f;
    auto in = [&run](const std::string& scene) { return [&run, &scene] { return run.Active() == scene; }; };
    ASSERT_TRUE(run.TapUntil("Consent", "SafeArea/Panel/Continue", in(game.mainMenu), 900))
        << "the consent answered, the menu should follow; stayed in " << run.Active();
    run.runner.PlayOnLoad(chain.front());
    ASSERT_TRUE(run.TapUntil("Menu", "SafeArea/Main/Continue", in(chain.front().scene), 900))
        << "the menu's continue should open the first level; stayed in " << run.Active();

    // Each replay's playback, and the end and load of its level besides.
    std::int64_t limit = run.runner.Frame();
    for (const engine::Replay& replay : chain) limit += replay.PlaybackLength() + 600;
    while (level < chain.size() && run.runner.Frame() < limit) {
        run.Step();
        if (!won) continue;
        won = false;
        SCOPED_TRACE(chain[level].scene);
        EXPECT_EQ(run.Active(), chain[level].scene);
        EXPECT_EQ(run.runner.Frame() - loadedAt, fresh[level].frame) << "won on another frame than from a fresh start";
        EXPECT_EQ(run.runner.StateHash(), fresh[level].hash) << "won in another physics state";
        run.lastWin = static_cast<int>(level);
        if (++level < chain.size()) run.runner.PlayOnLoad(chain[level]);
    }
    ASSERT_EQ(level, chain.size()) << "the run stopped at " << (level < chain.size() ? chain[level].scene : "");
    ASSERT_TRUE(run.StepUntil(in(game.endScene), 1200)) << "stayed in " << run.Active();
    ASSERT_TRUE(run.TapUntil("EndScreen", "SafeArea/Content/Menu", in(game.mainMenu), 900))
        << "the end scene should lead back to the menu; stayed in " << run.Active();
    run.StepUntil([] { return false; }, 60);

    // The review prompt after exactly the wins that load its index or later.
    EXPECT_FALSE(run.dialogsAfterWin.contains(-1)) << "a review dialog before the first win";
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::string& next = game.levels.at(chain[i].scene).next;
        const bool offered = engine::SceneManager::BuildIndexOf(next) >= ReviewController::kMinBuildIndex;
        const auto shown = run.dialogsAfterWin.find(static_cast<int>(i));
        EXPECT_EQ(shown == run.dialogsAfterWin.end() ? 0 : shown->second, offered ? 1 : 0)
            << "review dialogs after the win of " << chain[i].scene << ", which loads " << next;
    }

    // The save file: every level cleared, the flag of every pack with levels.
    GameController* gc = GameController::Instance();
    ASSERT_NE(gc, nullptr);
    const Tolvane::Utils::SaveData save = Tolvane::Utils::SaveSystem::LoadGame(gc->firstLevel.BuildIndex());
    for (const auto& [path, authored] : game.levels) {
        const std::optional<PackName> pack = PackNameFromString(authored.pack);
        ASSERT_TRUE(pack) << path;
        const auto packIt = save.levelsCleared.find(*pack);
        EXPECT_TRUE(packIt != save.levelsCleared.end() && packIt->second.contains(path) && packIt->second.at(path))
            << path << " is not cleared in the save file";
    }
    auto unlocked = [&](const std::string& id) {
        return std::find(reported.reports.begin(), reported.reports.end(),
                         engine::FakeGameServices::Report{id, 100.0}) != reported.reports.end();
    };
    bool everyPack = true;
    for (const PackEnd& end : kPackEnds) {
        const std::string name(PackNameToString(end.pack));
        const bool hasLevels = !game.PackLevels(name).empty();
        everyPack &= hasLevels;
        EXPECT_EQ(save.achievements.*end.flag, hasLevels) << name << "'s flag in the save file";
        EXPECT_EQ(unlocked(end.achievement()), hasLevels) << name << "'s achievement";
    }
    EXPECT_EQ(save.achievements.completedGame, everyPack) << "the game's flag, with every pack in the build or not";
    EXPECT_EQ(unlocked(GPGSIds::achievement_complete_zarnel()), everyPack) << "the game's achievement";
    engine::Log::SetEcho(true);
    engine::Log::ClearBuffer();
}

}  // namespace
}  // namespace solver_test
