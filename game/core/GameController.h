#pragma once
// GameController: the one component that lives for the whole run. It owns the
// game state (progress and counters, written to the save file only at the
// save points: LoadLevel, the return to the menu, SetConsent and the review
// operations), the game-wide switches other components read, level loading,
// and the global time scale / fixed physics step.
//
// The first controller marks its object to survive scene loads; any later
// one (a scene that carries one too) destroys its own object and changes
// nothing. Reach it through GameController::Instance().
//
// Units: time scale is a factor (1 = normal), the fixed step is seconds of
// game time (0.02 normally). Volumes in the settings store are 0 to 10.
// Main thread only.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "game/core/GameTypes.h"
#include "game/core/ParPool.h"
#include "game/core/SaveData.h"
#include "game/core/SceneReference.h"
#include "game/core/Singleton.h"

struct BackgroundInfo;

class GameController final : public Singleton<GameController> {
    ZARNEL_COMPONENT(GameController)
public:
    // The normal fixed physics step, seconds.
    static constexpr float kFixedStep = 0.02f;
    // Volume scale of the settings store (sliders run 0 to 10).
    static constexpr float kMaxVolume = 10.f;

    Tolvane::Utils::SceneReference mainMenu;
    Tolvane::Utils::SceneReference endScene;
    Tolvane::Utils::SceneReference firstLevel;
    std::vector<Tolvane::Utils::ParPool> prefabs;
    bool scaleAim = true;
    bool saveAndLoad = true;
    bool inverseAim = true;
    bool relativeAim = true;
    bool debugMode = false;
    engine::Ref<engine::GameObject> debugObject;    // may be absent
    std::shared_ptr<BackgroundInfo> defBackground;  // the background when nothing is stored
    std::shared_ptr<engine::Material> aimMat;       // the aim line's shared material

    // Run-time flags other components read and write directly.
    bool leavingLevel = false;
    bool firstLoad = true;

    void Awake() override;
    void Start() override;

    // The game state; changed only through the controller's operations.
    static const Tolvane::Utils::SaveData& gameState() { return *gameState_; }

    // ---- levels and scenes ----
    // The build index of the start-up scene (docs/content.md: the layout).
    static constexpr int kStartupScene = 0;
    // Whether "continue" may open the scene: in the build list and not the
    // start-up scene, the menu or the end scene.
    bool IsLevel(int buildIndex) const;
    // Saves and opens `scene`. The menu and the end scene store the first
    // level as the current one (continue always opens a playable level) but
    // are still opened. A scene outside the build list is refused: nothing
    // saved, nothing loaded.
    void LoadLevel(const Tolvane::Utils::SceneReference& scene);
    void ReloadScene();
    // Saves, plays the level's end routine (when there is a level) and opens
    // the main menu. The caller starts it.
    engine::Routine ReturnMenuCoroutine();
    void SetCurrentLevel(std::int32_t buildIndex);
    std::int32_t GetCurrentLevel() const;
    void AddLevelCompleted(PackName pack, const engine::SceneInfo& scene);
    bool CheckLevelCompletion(PackName pack, const Tolvane::Utils::SceneReference& scene) const;

    // ---- time ----
    static void ResetTimeScales();
    static void StopTimeScales();
    static void SetTime(float value);
    static void SetFixedTime(float value);  // a step in seconds, not a factor
    static float getCurrentTime();
    static float getCurrentFixedTime();
    static void SetupSettings();
    // A stored volume ("zSound", "zMusic"), 0 to kMaxVolume: absent or not
    // a number (a damaged or hand-edited settings file) reads as the
    // default, anything else is held to the sliders' range. The launch and
    // the settings screen both read volumes this way.
    static float StoredVolume(std::string_view key);

    // ---- counters (each saturates at the largest int32) ----
    void IncNumOfDeaths(std::int32_t n);
    void IncNumOfBounces(std::int32_t n);
    void IncNumOfImpulses(std::int32_t n);
    void IncNumPushSpeedPad(std::int32_t n);
    void IncNumPushBlackHole(std::int32_t n);
    void IncNumColorShifts(std::int32_t n);
    void IncNumOfFirstTryClears(std::int32_t n);
    std::int32_t GetNumOfDeaths() const { return gameState_->achievements.numberOfDeaths; }
    std::int32_t GetNumOfBounces() const { return gameState_->achievements.numberOfBounces; }
    std::int32_t GetNumOfImpulses() const { return gameState_->achievements.numberOfImpulses; }
    std::int32_t GetNumPushSpeedPad() const { return gameState_->achievements.numberPushSpeedPad; }
    std::int32_t GetNumPushBlackHole() const { return gameState_->achievements.numberPushBlackHole; }
    std::int32_t GetNumColorShifts() const { return gameState_->achievements.numberColorShifts; }
    std::int32_t GetNumOfFirstTryClears() const { return gameState_->achievements.numberOfFirstTryClears; }

    // ---- this run: since this controller loaded the game state (the exit line's won, deaths, flings) ----
    // The level's win routine, once its win test has passed (a skip is no win).
    void CountLevelWon() { Tolvane::Utils::SaturatingAdd(*runLevelsWon_, 1); }
    static std::int32_t RunLevelsWon() { return *runLevelsWon_; }
    static std::int32_t RunDeaths() { return gameState_->achievements.numberOfDeaths - runStart_->numberOfDeaths; }
    static std::int32_t RunImpulses() {
        return gameState_->achievements.numberOfImpulses - runStart_->numberOfImpulses;
    }

    // ---- completion flags (set only, never cleared; not saved here) ----
    void SetPackPulsatingComplete() { gameState_->achievements.completedPulsating = true; }
    void SetPackAcceleratingComplete() { gameState_->achievements.completedAccelerating = true; }
    void SetPackShiftingComplete() { gameState_->achievements.completedShifting = true; }
    void SetPackCollapsingComplete() { gameState_->achievements.completedCollapsing = true; }
    void SetGameComplete() { gameState_->achievements.completedGame = true; }
    bool GetCompletedPackPulsating() const { return gameState_->achievements.completedPulsating; }
    bool GetCompletedPackAccelerating() const { return gameState_->achievements.completedAccelerating; }
    bool GetCompletedPackShifting() const { return gameState_->achievements.completedShifting; }
    bool GetCompletedPackCollapsing() const { return gameState_->achievements.completedCollapsing; }
    bool GetCompletedGame() const { return gameState_->achievements.completedGame; }

    // ---- consent, review, first animation ----
    void SetConsent(bool choice);
    bool GetConsent() const { return gameState_->personalizedAds; }
    void PlayerReviewed();
    bool HasPlayerReviewed() const { return gameState_->playerHasReviewed; }
    void RemovePlayerRevied();
    // False on the first call of the run, true on every later one.
    bool hasPlayedFirstAnim();

private:
    // A current level outside the playable scenes of the build list (a
    // damaged or hand-edited save, a build list that shrank) would make
    // "continue" open nothing: it becomes the first level.
    void MendCurrentLevel();
    void WarmPool();
    static bool InDebugMode();

    // Class-wide, and each session's own (engine/core/SessionState.h).
    inline static engine::SessionValue<Tolvane::Utils::SaveData> gameState_;
    // The counters as loaded, and the wins since: the run's share of the lifetime totals.
    inline static engine::SessionValue<Tolvane::Utils::AchievementData> runStart_;
    inline static engine::SessionValue<std::int32_t> runLevelsWon_{0};
    // The controller that kept the job (time operations ask it for debug
    // mode without making one).
    inline static engine::SessionRef<GameController> live_;
    bool hPFA = false;
};
