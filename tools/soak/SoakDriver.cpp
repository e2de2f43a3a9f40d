#include "tools/soak/SoakDriver.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <set>
#include <utility>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Camera.h"
#include "engine/replay/Replay.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/core/GameController.h"
#include "game/core/SaveSystem.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerMovement.h"
#include "game/services/ReviewDialog.h"
#include "game/ui/MenuController.h"

namespace soak {

namespace {

namespace fs = std::filesystem;
using engine::TouchPhase;
using Clock = std::chrono::steady_clock;

constexpr const char* kMenuScene = "content/scenes/MainMenu.json";
// Frames a menu visit waits before it counts: the opening has played and the
// scene it came from is gone (its destroys, its last tweens and routines).
constexpr int kMenuSettleFrames = 240;
constexpr double kMaxWarmupSeconds = 300.0;
// At most this many frames more while the objects that outlive scenes finish
// their glides (two minutes): the background's seed glides a second per unit
// of change, and the shipped levels' seeds lie up to 76 apart.
constexpr int kMenuRestFrames = 7200;
// A count off the baseline is looked at again, every half second of game
// time, for up to ten seconds before it is a fault: a service's routine may
// be in flight at the moment of counting (a review request on its way),
// while a leaked object, tween or routine stays for good.
constexpr int kCountSettleFrames = 600;
constexpr int kCountRecheckFrames = 30;
// A run that sees no menu for this long (ten minutes of frames) is stuck.
constexpr std::int64_t kStuckFrames = std::int64_t{60} * 60 * 10;
// Actions in one visit of a level or the menu before the driver leaves it.
constexpr int kMaxActionsPerVisit = 40;
constexpr int kFingerMouse = 0, kFingerOne = 1, kFingerTwo = 2;

// Links are followed in the game's own way up to the opener, which goes no
// further: a soak opens no browser.
class QuietUrlOpener final : public engine::UrlOpener {
protected:
    bool Launch(const std::string&) override { return true; }
};

// The shipped winning replays by their scene.
std::map<std::string, engine::Replay> ShippedReplays() {
    std::map<std::string, engine::Replay> out;
    const fs::path dir = engine::ContentPaths::Root() / "content" / "replays";
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::string error;
        if (std::optional<engine::Replay> r = engine::Replay::Load(it->path(), &error)) out[r->scene] = std::move(*r);
    }
    return out;
}

// How often the menu driver taps a control, by the control's name. The
// wipes behind the settings would throw away the progress the run checks.
double ButtonWeight(const std::string& name) {
    for (const char* never : {"Delete", "Wipe", "Erase", "Clear", "Reset"})
        if (name.find(never) != std::string::npos) return 0.0;
    if (name == "Continue" || name == "Packs") return 3.0;
    if (name == "Pack PULSATING" || name.rfind("Level ", 0) == 0) return 4.0;
    if (name == "Back") return 1.5;
    return 1.0;
}

class Driver {
public:
    Driver(const SoakOptions& options, std::ostream& out)
        : options_(options), out_(out), runner_(MakeOptions(options)), rng_(options.seed) {}

    SoakResult Run();

private:
    static engine::HeadlessOptions MakeOptions(const SoakOptions& o) {
        engine::HeadlessOptions h;
        h.seed = o.seed;
        h.dataDir = o.dataDir;
        return h;
    }

    // ---- random draws ----
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
    bool Chance(double p) { return Real(0.0, 1.0) < p; }
    glm::vec2 ScreenPoint() { return {static_cast<float>(Real(0.0, width_)), static_cast<float>(Real(0.0, height_))}; }

    // ---- frames ----
    void Step(int frames = 1);
    void OnSceneEntered();
    int SceneHandle() const { return engine::SceneManager::GetActiveScene().handle; }
    const std::string& ScenePath() const { return engine::SceneManager::GetActiveScene().path; }
    bool Elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count() >= options_.seconds; }
    double WallSeconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

    // ---- input, as fingers ----
    void Touch(int finger, TouchPhase phase, glm::vec2 at) { runner_.InjectTouch(finger, phase, at); }
    void TapAt(glm::vec2 at, int finger);
    void Fling();
    void DoubleTap();
    void TwoFingers();
    void FocusLoss(bool minimise);
    // The centre of an active, interactable control below `root` at `path`;
    // none when it is not there or not usable.
    std::optional<glm::vec2> Control(const char* root, const char* path) const;
    static std::optional<glm::vec2> Control(engine::GameObject& root, const char* path);
    bool TapControl(const char* root, const char* path);
    bool TapRandomButton();

    // ---- visits ----
    void MenuVisit();
    void LevelVisit();
    void OtherVisit();
    void LevelAction();
    void PauseAndResume();
    void PauseMenuReload();
    void LeaveForMenu();
    void PlayWinningReplay(const engine::Replay& replay);
    // Steps until the scene changes or `frames` pass; true when it changed.
    bool WaitForSceneChange(int frames);

    void Fail(std::string what) {
        out_ << "FAIL: " << what << '\n';
        if (++result_.failureCount <= static_cast<std::int64_t>(SoakResult::kKeptFailures))
            result_.failures.push_back(std::move(what));
    }
    void CheckSave();

    SoakOptions options_;
    std::ostream& out_;
    engine::HeadlessRunner runner_;
    std::mt19937_64 rng_;
    Clock::time_point start_ = Clock::now();
    float width_ = 1080.f, height_ = 1920.f;
    std::map<std::string, engine::Replay> replays_;

    SoakResult result_;
    int handle_ = 0;
    std::int64_t entryFrame_ = 0;
    std::int64_t lastMenuFrame_ = 0;
    std::int64_t deathsHere_ = 0;
    bool finishing_ = false;
    bool reviewShown_ = false;  // the review dialog has come up once
    bool skipping_ = false;     // the level was skipped
    std::optional<LiveCounts> baseline_;
    std::map<std::string, int> baselineInventory_;
    std::set<std::string> won_, skipped_;
    std::set<int> scenesSeen_;  // build indices entered so far
    std::string scene_, cameFrom_;
    std::map<std::string, std::pair<int, int>> replayTally_;  // scene → tries, wins
};

// ---- frames ----

void Driver::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        runner_.Step();
        ++result_.totals.frames;
        if (!reviewShown_ && ReviewDialog::Open()) reviewShown_ = true;
        if (SceneHandle() != handle_) OnSceneEntered();
    }
}

void Driver::OnSceneEntered() {
    handle_ = SceneHandle();
    cameFrom_ = std::exchange(scene_, ScenePath());
    scenesSeen_.insert(engine::SceneManager::GetActiveScene().buildIndex);
    entryFrame_ = runner_.Frame();
    deathsHere_ = 0;
    skipping_ = false;
    LevelController* level = LevelController::Instance();
    if (!level) return;
    const std::string path = ScenePath();
    SoakTotals& t = result_.totals;
    level->playerDied.AddListener([this, &t] {
        ++t.deaths;
        ++deathsHere_;
    });
    // A skip ends the level through its win, but it clears nothing on the
    // first try; the level says which it is (a stray tap can confirm a skip
    // too, and the driver's own confirming tap skips before it returns).
    level->playerSkipped.AddListener([this, &t, path] {
        skipping_ = true;
        ++t.skips;
        skipped_.insert(path);
    });
    level->playerWon.AddListener([this, &t, path] {
        if (skipping_) return;
        ++t.wins;
        if (deathsHere_ == 0) ++t.firstTryClears;
        won_.insert(path);
    });
    if (auto* ball = engine::World::Get().FindObjectOfType<PlayerMovement>(true)) {
        ball->onMove.AddListener([&t] { ++t.flings; });
        ball->onBounce.AddListener([&t] { ++t.bounces; });
    }
}

bool Driver::WaitForSceneChange(int frames) {
    const int start = handle_;
    for (int i = 0; i < frames && handle_ == start; ++i) Step();
    return handle_ != start;
}

// ---- input ----

void Driver::TapAt(glm::vec2 at, int finger) {
    Touch(finger, TouchPhase::Began, at);
    Step(Int(1, 4));
    Touch(finger, TouchPhase::Ended, at);
    Step();
}

void Driver::Fling() {
    // Pressed on or near the ball (any press aims from the ball), dragged
    // away by a random length and direction, let go (now and then the
    // system takes the touch away instead).
    glm::vec2 from = ScreenPoint();
    if (engine::GameObject* ball = engine::World::Get().FindWithTag("Player"))
        if (const engine::Camera* cam = engine::Camera::main()) {
            const glm::vec3 p = cam->WorldToScreenPoint(ball->transform().position());
            from = glm::vec2(p.x, p.y) + glm::vec2(Real(-60.0, 60.0), Real(-60.0, 60.0));
        }
    const int finger = Chance(0.5) ? kFingerMouse : kFingerOne;
    const double angle = Real(0.0, 6.283185307179586);
    const double length = Real(20.0, 600.0);
    const glm::vec2 drag(static_cast<float>(std::cos(angle) * length), static_cast<float>(std::sin(angle) * length));
    Touch(finger, TouchPhase::Began, from);
    Step();
    const int moves = Int(1, 14);
    for (int i = 1; i <= moves; ++i) {
        Touch(finger, TouchPhase::Moved, from + drag * (static_cast<float>(i) / static_cast<float>(moves)));
        Step(Int(1, 3));
    }
    Touch(finger, Chance(0.08) ? TouchPhase::Canceled : TouchPhase::Ended, from + drag);
    Step(Int(1, 90));
}

void Driver::DoubleTap() {
    const glm::vec2 at = ScreenPoint();
    TapAt(at, kFingerOne);
    Step(Int(1, 8));
    TapAt(at + glm::vec2(Real(-10.0, 10.0), Real(-10.0, 10.0)), kFingerOne);
    ++result_.totals.reloads;
    Step(Int(30, 150));
}

void Driver::TwoFingers() {
    const glm::vec2 a = ScreenPoint(), b = ScreenPoint();
    Touch(kFingerOne, TouchPhase::Began, a);
    Step(Int(0, 3));
    Touch(kFingerTwo, TouchPhase::Began, b);
    Step();
    const int moves = Int(1, 6);
    for (int i = 0; i < moves; ++i) {
        Touch(kFingerOne, TouchPhase::Moved, a + glm::vec2(Real(-200.0, 200.0), Real(-200.0, 200.0)));
        Touch(kFingerTwo, TouchPhase::Moved, b + glm::vec2(Real(-200.0, 200.0), Real(-200.0, 200.0)));
        Step(Int(1, 3));
    }
    // Lifted one after the other or together.
    Touch(kFingerTwo, TouchPhase::Ended, b);
    Step(Int(0, 4));
    Touch(kFingerOne, TouchPhase::Ended, a);
    Step(Int(1, 30));
}

void Driver::FocusLoss(bool minimise) {
    using E = engine::AppLifecycle::WindowEvent;
    ++result_.totals.focusLosses;
    runner_.session().OnWindowEvent(minimise ? E::Minimised : E::FocusLost);
    Step(Int(1, 120));
    runner_.session().OnWindowEvent(minimise ? E::Restored : E::FocusGained);
    Step(Int(1, 30));
}

std::optional<glm::vec2> Driver::Control(const char* root, const char* path) const {
    engine::GameObject* top = engine::World::Get().Find(root);
    if (!top) return std::nullopt;
    return Control(*top, path);
}

std::optional<glm::vec2> Driver::Control(engine::GameObject& root, const char* path) {
    engine::Transform* t = root.transform().Find(path);
    if (!t || !t->gameObject().activeInHierarchy()) return std::nullopt;
    auto* button = t->gameObject().GetComponent<engine::Button>();
    auto* rect = t->gameObject().GetComponent<engine::RectTransform>();
    if (!button || !rect || !button->isActiveAndEnabled() || !button->IsInteractable()) return std::nullopt;
    return rect->ScreenRect().center();
}

bool Driver::TapControl(const char* root, const char* path) {
    const std::optional<glm::vec2> at = Control(root, path);
    if (!at) return false;
    TapAt(*at, Chance(0.5) ? kFingerMouse : kFingerOne);
    return true;
}

bool Driver::TapRandomButton() {
    // Every usable control on the screen: buttons, switches and toggles get a
    // tap on their middle, a slider a press somewhere along it that slides a
    // little before letting go.
    struct Choice {
        engine::UiRect rect;
        double weight;
        bool slides;
    };
    std::vector<Choice> choices;
    double total = 0.0;
    for (engine::Selectable* s : engine::World::Get().FindObjectsOfType<engine::Selectable>()) {
        if (!s->IsInteractable()) continue;
        auto* rect = s->gameObject().GetComponent<engine::RectTransform>();
        if (!rect) continue;
        const engine::UiRect r = rect->ScreenRect();
        const glm::vec2 c = r.center();
        if (r.size.x <= 0.f || r.size.y <= 0.f || c.x < 0.f || c.y < 0.f || c.x > width_ || c.y > height_) continue;
        const double w = ButtonWeight(s->gameObject().name);
        if (w <= 0.0) continue;
        choices.push_back({r, w, dynamic_cast<engine::Slider*>(s) != nullptr});
        total += w;
    }
    if (choices.empty()) return false;
    double pick = Real(0.0, total);
    const Choice* chosen = &choices.back();
    for (const Choice& c : choices) {
        pick -= c.weight;
        if (pick <= 0.0) {
            chosen = &c;
            break;
        }
    }
    const int finger = Chance(0.5) ? kFingerMouse : kFingerOne;
    if (!chosen->slides) {
        TapAt(chosen->rect.center(), finger);
        return true;
    }
    const engine::UiRect r = chosen->rect;
    auto along = [&r](double f) { return glm::vec2(r.min.x + static_cast<float>(f) * r.size.x, r.center().y); };
    Touch(finger, TouchPhase::Began, along(Real(0.05, 0.95)));
    Step();
    Touch(finger, TouchPhase::Moved, along(Real(0.0, 1.0)));
    Step(Int(1, 5));
    Touch(finger, TouchPhase::Ended, along(Real(0.0, 1.0)));
    Step();
    return true;
}

// ---- visits ----

// True while a tween moves an object that outlives scenes (the background
// gliding to the last level's values, a sound fading): the counts wait for it.
bool PersistentTweensRunning() {
    bool running = false;
    engine::Tweens::ForEachLive([&running](std::string_view, engine::ObjectId target) {
        const engine::Object* o = engine::Object::Resolve(target);
        const auto* go = dynamic_cast<const engine::GameObject*>(o);
        if (const auto* c = dynamic_cast<const engine::Component*>(o)) go = &c->gameObject();
        running |= go && go->scene() == engine::World::kPersistentScene;
    });
    return running;
}

void Driver::MenuVisit() {
    const int visit = handle_;
    Step(kMenuSettleFrames);
    for (int i = 0; i < kMenuRestFrames && handle_ == visit && PersistentTweensRunning(); ++i) Step();
    if (handle_ != visit) return;
    // A review dialog over the menu (it outlives scene loads) is no settled
    // menu: it is answered "Not now" and the visit is not counted.
    if (ReviewDialog* dialog = ReviewDialog::Open()) {
        if (const auto notNow = Control(dialog->gameObject(), "Window/NotNow")) TapAt(*notNow, 0);
        Step(kMenuSettleFrames);
        return;
    }
    ++result_.totals.menuVisits;
    lastMenuFrame_ = runner_.Frame();
    LiveCounts counts = LiveCounts::Take();
    if (baseline_ && !counts.SameCounts(*baseline_)) {
        const std::string first = counts.Difference(*baseline_);
        const std::string firstInventory = LiveCounts::InventoryDifference(baselineInventory_, LiveCounts::Inventory());
        int waited = 0;
        while (waited < kCountSettleFrames && handle_ == visit && !counts.SameCounts(*baseline_)) {
            Step(kCountRecheckFrames);
            waited += kCountRecheckFrames;
            counts = LiveCounts::Take();
        }
        if (handle_ != visit) return;
        if (counts.SameCounts(*baseline_))
            out_ << "note: menu visit " << result_.visitCount + 1 << ": " << first << ", back after " << waited
                 << " frames\n"
                 << firstInventory;
    }
    result_.lastVisit = counts;
    const std::int64_t n = ++result_.visitCount;
    out_ << "visit " << n << " t=" << static_cast<std::int64_t>(WallSeconds()) << "s frame=" << runner_.Frame()
         << " from=" << fs::path(cameFrom_).stem().string() << " timeScale=" << GameController::getCurrentTime() << ' '
         << counts.ToString();
    // The warm-up lasts its visits and until every scene has been entered
    // once (its fonts, sounds and pools are then loaded), at most a quarter
    // of the run or five minutes; and until the review prompt has come up
    // once (its first wait is a timer that the prompt ends for good), at
    // most half the run.
    const bool allSeen = static_cast<int>(scenesSeen_.size()) >= engine::SceneManager::SceneCount();
    const double warmupCap = std::min(options_.seconds / 4, kMaxWarmupSeconds);
    const bool reviewPending = !reviewShown_ && WallSeconds() < options_.seconds / 2;
    if (!baseline_ && (n <= options_.warmupVisits || (!allSeen && WallSeconds() < warmupCap) || reviewPending)) {
        out_ << " (warm-up, " << scenesSeen_.size() << '/' << engine::SceneManager::SceneCount() << " scenes)\n";
    } else if (!baseline_) {
        baseline_ = counts;
        baselineInventory_ = LiveCounts::Inventory();
        out_ << " (baseline)\n";
        if (!allSeen) {
            out_ << "note: the warm-up ended before every scene was entered; not entered:";
            for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
                if (!scenesSeen_.count(i)) out_ << ' ' << engine::SceneManager::PathOf(i);
            out_ << '\n';
        }
    } else {
        const std::int64_t grown = counts.rssKib - baseline_->rssKib;
        out_ << " rss_growth_kib=" << grown << '\n';
        if (!counts.SameCounts(*baseline_)) {
            Fail("menu visit " + std::to_string(n) + ": " + counts.Difference(*baseline_));
            out_ << LiveCounts::InventoryDifference(baselineInventory_, LiveCounts::Inventory());
        }
        if (options_.rssLimitKib >= 0 && grown > options_.rssLimitKib)
            Fail("menu visit " + std::to_string(n) + ": resident memory grew " + std::to_string(grown) +
                 " KiB over the baseline (limit " + std::to_string(options_.rssLimitKib) + ")");
    }
    out_.flush();
    if (Elapsed() && baseline_) {
        finishing_ = true;
        return;
    }
    for (int i = 0; i < kMaxActionsPerVisit && handle_ == visit; ++i) {
        const int roll = Int(0, 99);
        if (roll < 70) {
            if (!TapRandomButton()) Step(10);
            Step(Int(10, 60));
        } else if (roll < 85) {
            TapAt(ScreenPoint(), kFingerOne);
            Step(Int(5, 30));
        } else if (roll < 90) {
            TwoFingers();
        } else if (roll < 95) {
            FocusLoss(Chance(0.5));
        } else {
            Step(Int(30, 200));
        }
    }
    // Still in the menu after all that: open the level "continue" names.
    if (handle_ == visit && TapControl("Menu", "SafeArea/Main/Continue")) WaitForSceneChange(300);
    if (handle_ == visit) {
        engine::World::Get().CreateGameObject("Soak continue")->AddComponent<MenuController>()->loadCurrentLevel();
        WaitForSceneChange(300);
    }
}

void Driver::LevelVisit() {
    const int visit = handle_;
    ++result_.totals.levelVisits;
    auto replay = replays_.find(ScenePath());
    if (replay != replays_.end() && Chance(0.35)) {
        PlayWinningReplay(replay->second);
        if (handle_ != visit) return;
    }
    for (int i = 0; i < kMaxActionsPerVisit && handle_ == visit; ++i) LevelAction();
    if (handle_ == visit) LeaveForMenu();
}

void Driver::LevelAction() {
    const int roll = Int(0, 99);
    if (roll < 40) {
        Fling();
    } else if (roll < 50) {
        TapAt(ScreenPoint(), Chance(0.5) ? kFingerMouse : kFingerOne);
        Step(Int(1, 40));
    } else if (roll < 57) {
        DoubleTap();
    } else if (roll < 63) {
        TwoFingers();
    } else if (roll < 68) {
        Step(Int(10, 240));
    } else if (roll < 74) {
        FocusLoss(Chance(0.3));
    } else if (roll < 82) {
        PauseAndResume();
    } else if (roll < 86) {
        PauseMenuReload();
    } else if (roll < 91) {
        // The skip asks for a second tap to confirm; now and then the
        // confirmation is left to lapse.
        if (TapControl("Hud", "SafeArea/Skip")) {
            Step(Int(20, 120));
            if (Chance(0.8)) TapControl("Hud", "SafeArea/Skip");
            WaitForSceneChange(400);
        } else {
            Fling();
        }
    } else if (roll < 95) {
        LeaveForMenu();
    } else {
        // The ball held: a press that stays down, then lets go.
        const glm::vec2 at = ScreenPoint();
        Touch(kFingerOne, TouchPhase::Began, at);
        Step(Int(30, 200));
        Touch(kFingerOne, TouchPhase::Ended, at);
        Step(Int(1, 30));
    }
}

void Driver::PauseAndResume() {
    ++result_.totals.pauses;
    if (!TapControl("Hud", "SafeArea/Pause")) {
        // No pause button in this build: the window going to the background
        // pauses the game the same way a phone's home button does.
        FocusLoss(true);
        return;
    }
    Step(Int(20, 60));
    // Input behind the pause menu goes nowhere.
    if (Chance(0.5)) Fling();
    Step(Int(1, 120));
    if (!TapControl("Hud", "PauseMenu/Card/Resume")) return;
    Step(Int(20, 60));
}

void Driver::PauseMenuReload() {
    if (!TapControl("Hud", "SafeArea/Pause")) {
        DoubleTap();
        return;
    }
    Step(Int(20, 60));
    if (TapControl("Hud", "PauseMenu/Card/Reload")) ++result_.totals.reloads;
    Step(Int(60, 200));
}

void Driver::LeaveForMenu() {
    const int visit = handle_;
    if (TapControl("Hud", "SafeArea/Pause")) {
        Step(Int(20, 60));
        TapControl("Hud", "PauseMenu/Card/Menu");
        if (WaitForSceneChange(600)) return;
    }
    if (handle_ != visit) return;
    // No pause menu: the return it makes.
    engine::World::Get().CreateGameObject("Soak return")->AddComponent<MenuController>()->ReturnToMainMenu();
    WaitForSceneChange(600);
}

void Driver::PlayWinningReplay(const engine::Replay& replay) {
    // The replay was recorded from the level's load; its frame 0 is this
    // scene's first frame.
    ++result_.totals.replayTries;
    const int visit = handle_;
    const std::int64_t wins = result_.totals.wins;
    for (const engine::ReplayTouch& t : replay.touches) {
        while (runner_.Frame() < entryFrame_ + t.frame && handle_ == visit) Step();
        if (handle_ != visit) break;
        runner_.InjectTouch(t.record);
    }
    if (handle_ == visit) WaitForSceneChange(static_cast<int>(engine::Replay::kTailFrames) + 600);
    std::pair<int, int>& tally = replayTally_[fs::path(replay.scene).stem().string()];
    ++tally.first;
    if (result_.totals.wins > wins) {
        ++result_.totals.replayWins;
        ++tally.second;
    }
}

void Driver::OtherVisit() {
    // The start-up and end scenes (and any other): wait, now and then tap a
    // control of theirs or the screen.
    const int visit = handle_;
    for (int i = 0; i < kMaxActionsPerVisit && handle_ == visit; ++i) {
        Step(Int(20, 90));
        if (handle_ != visit) break;
        if (Chance(0.6)) {
            if (!TapRandomButton()) TapAt(ScreenPoint(), kFingerOne);
        }
    }
}

void Driver::CheckSave() {
    GameController* gc = GameController::Instance();
    const int first = gc ? gc->firstLevel.BuildIndex() : 2;
    const Tolvane::Utils::SaveData save = Tolvane::Utils::SaveSystem::LoadGame(first);
    const Tolvane::Utils::AchievementData& a = save.achievements;
    const SoakTotals& t = result_.totals;
    out_ << "save: flings=" << a.numberOfImpulses << " deaths=" << a.numberOfDeaths << " bounces=" << a.numberOfBounces
         << " firstTryClears=" << a.numberOfFirstTryClears << " colorShifts=" << a.numberColorShifts << '\n';
    out_ << "driver: flings=" << t.flings << " deaths=" << t.deaths << " bounces=" << t.bounces
         << " firstTryClears=" << t.firstTryClears << " wins=" << t.wins << " skips=" << t.skips << '\n';
    auto same = [this](const char* what, std::int64_t file, std::int64_t seen) {
        if (file != seen)
            Fail(std::string("save file: ") + what + " " + std::to_string(file) + ", the driver saw " +
                 std::to_string(seen));
    };
    same("flings", a.numberOfImpulses, t.flings);
    same("deaths", a.numberOfDeaths, t.deaths);
    same("bounces", a.numberOfBounces, t.bounces);
    same("first-try clears", a.numberOfFirstTryClears, t.firstTryClears);
    std::set<std::string> cleared;
    for (const auto& [pack, levels] : save.levelsCleared)
        for (const auto& [path, done] : levels)
            if (done) cleared.insert(path);
    for (const std::string& level : won_)
        if (!cleared.count(level)) Fail("save file: " + level + " was won but is not cleared");
    for (const std::string& level : cleared)
        if (!won_.count(level) && !skipped_.count(level))
            Fail("save file: " + level + " is cleared but was neither won nor skipped");
}

SoakResult Driver::Run() {
    engine::UrlOpener::Use(std::make_unique<QuietUrlOpener>());
    width_ = static_cast<float>(engine::HeadlessOptions{}.width);
    height_ = static_cast<float>(engine::HeadlessOptions{}.height);
    replays_ = ShippedReplays();
    std::string error;
    if (!runner_.LoadScene("0", &error)) {
        Fail("the start-up scene did not load: " + error);
        return result_;
    }
    OnSceneEntered();
    while (!finishing_) {
        if (runner_.Frame() - lastMenuFrame_ > kStuckFrames) {
            Fail("no menu for " + std::to_string(kStuckFrames) + " frames, in " + ScenePath());
            break;
        }
        if (ScenePath() == kMenuScene) {
            MenuVisit();
        } else if (LevelController::Instance()) {
            LevelVisit();
        } else {
            OtherVisit();
        }
    }
    if (finishing_) CheckSave();
    if (result_.visitCount <= options_.warmupVisits + 1 && result_.failureCount == 0)
        Fail("only " + std::to_string(result_.visitCount) + " menu visits: nothing to compare after the warm-up");
    const SoakTotals& t = result_.totals;
    out_ << "totals: frames=" << t.frames << " menuVisits=" << t.menuVisits << " levelVisits=" << t.levelVisits
         << " flings=" << t.flings << " deaths=" << t.deaths << " wins=" << t.wins << " replayWins=" << t.replayWins
         << "/" << t.replayTries << " skips=" << t.skips << " reloads=" << t.reloads << " pauses=" << t.pauses
         << " focusLosses=" << t.focusLosses << " levelsWon=" << won_.size() << '\n';
    out_ << "replays won/tried:";
    for (const auto& [scene, tally] : replayTally_) out_ << ' ' << scene << ' ' << tally.second << '/' << tally.first;
    out_ << '\n';
    if (result_.lastVisit && baseline_)
        out_ << "rss: baseline " << baseline_->rssKib << " KiB, last " << result_.lastVisit->rssKib << " KiB\n";
    result_.ok = result_.failureCount == 0;
    out_ << (result_.ok ? "PASS" : "FAIL") << '\n';
    engine::UrlOpener::Use(nullptr);
    return result_;
}

}  // namespace

SoakResult RunSoak(const SoakOptions& options, std::ostream& out) {
    engine::Log::SetEcho(false);
    Driver driver(options, out);
    SoakResult result = driver.Run();
    engine::Log::SetEcho(true);
    return result;
}

}  // namespace soak
