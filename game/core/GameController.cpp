/*
 * Runs the game-wide side of a play session: it loads the saved progress, hands out and changes
 * that progress, opens scenes and sets the time scales. Awake settles which controller stays,
 * loads the state and mends it before anything reads it; Start then applies the stored volumes and
 * starts the music. Progress and counters change only in memory, in one state shared class-wide,
 * and a later save writes that whole state at once. Scene changes go through LoadLevel,
 * ReloadScene or ReturnMenuCoroutine, and each puts time back to normal so that a stopped level
 * does not freeze the next scene.
 */
#include "game/core/GameController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/BackgroundInfo.h"
#include "game/core/GameHooks.h"
#include "game/core/PrefsNames.h"
#include "game/core/SaveSystem.h"

using Tolvane::Utils::PrefsNames;
using Tolvane::Utils::SaveSystem;
using Tolvane::Utils::SceneReference;

ZARNEL_REGISTER(GameController, "GameController") {
    b.Order(-100)
        .Field("mainMenu", &GameController::mainMenu)
        .Field("endScene", &GameController::endScene)
        .Field("firstLevel", &GameController::firstLevel)
        .Field("prefabs", &GameController::prefabs)
        .Field("scaleAim", &GameController::scaleAim)
        .Field("saveAndLoad", &GameController::saveAndLoad)
        .Field("inverseAim", &GameController::inverseAim)
        .Field("relativeAim", &GameController::relativeAim)
        .Field("debugMode", &GameController::debugMode)
        .Field("debugObject", &GameController::debugObject)
        .Field("defBackground", &GameController::defBackground)
        .Field("aimMat", &GameController::aimMat);
}

namespace {

constexpr const char* kMainMusic = "mainMusic";

}  // namespace

void GameController::Awake() {
    // The lookup can give none (this one stores itself), this one (nothing to store) or another
    // controller, in which case this object goes.
    GameController* found = Instance();
    if (!found) {
        StoreInstance(this);
    } else if (found != this) {
        // Leaving here keeps a duplicate from replacing live_, reloading the state over unsaved
        // progress or restarting the run's counts.
        engine::World::Get().Destroy(&gameObject());
        return;
    }
    live_ = this;

    // A development run (`zarnel --debug`) is a debug-mode run whatever the
    // scene authored, or the flag would be switched off again right here.
    if (engine::AppInfo::developmentRun()) debugMode = true;
    if (debugMode) engine::Log::Warning("Warning: Game is in Debug Mode!");
    engine::Log::SetEnabled(debugMode);
    engine::World::Get().DontDestroyOnLoad(gameObject());
    SetupSettings();

    // A new state starts at this controller's first level.
    gameState_ =
        SaveSystem::LoadGame(static_cast<std::int32_t>(engine::SceneManager::BuildIndexOf(firstLevel.scenePath)));
    // A snapshot taken before any counter moves. RunDeaths and RunImpulses subtract it: 120 deaths
    // loaded and 127 now gives 7 for this run.
    runStart_ = gameState_->achievements;
    runLevelsWon_ = 0;
    MendCurrentLevel();
    WarmPool();
}

void GameController::MendCurrentLevel() {
    // Looked up first because it is the only replacement on offer; without it the stored level
    // stays as loaded.
    const int first = firstLevel.BuildIndex();
    if (first < 0) {
        engine::Log::Error("Error: First Level is not a scene of the build list!");
        return;
    }
    const int current = gameState_->currentLevel;
    const bool playable = IsLevel(current);
    if (playable) return;
    engine::Log::Warning("Warning: Saved level " + std::to_string(current) +
                         " is not a level of the game, continuing at the first level.");
    // Changed in memory only, so the file keeps the old number until the next save. With 12 scenes
    // and the first level at 2, a saved 40 becomes 2.
    gameState_->currentLevel = first;
}

// The range test comes first for a reason: a scene outside the build list has a negative index, so
// an unlisted menu or end scene can never equal an index that passed it. With 10 scenes, the menu
// at 1 and the end scene at 9, indices 2 to 8 are levels.
bool GameController::IsLevel(int buildIndex) const {
    return buildIndex >= 0 && buildIndex < engine::SceneManager::SceneCount() && buildIndex != kStartupScene &&
           buildIndex != mainMenu.BuildIndex() && buildIndex != endScene.BuildIndex();
}

void GameController::WarmPool() {
    engine::ObjectPool& pool = engine::ObjectPool::Get();
    // The root is this controller's transform, whose object outlives scene loads. It is set before
    // the first Prewarm.
    pool.SetRoot(transform());
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        const Tolvane::Utils::ParPool& entry = prefabs[i];
        // A bad entry is reported by its index and skipped, so the entries after it are still
        // warmed.
        if (!entry.prefab) {
            engine::Log::Error("Error: Pool entry " + std::to_string(i) + " has no prefab!");
            continue;
        }
        if (entry.warmNumber < 0) {
            engine::Log::Warning("Warning: Pool entry " + std::to_string(i) + " asks for " +
                                 std::to_string(entry.warmNumber) + " copies, none made.");
            continue;
        }
        pool.Prewarm(*entry.prefab, entry.warmNumber);
    }
}

void GameController::Start() {
    if (debugObject) debugObject->SetActive(debugMode);

    const float sound = StoredVolume(PrefsNames::settingsSound);
    const float music = StoredVolume(PrefsNames::settingsMusic);
    // Set before the audio hook is looked up, so the sound volume applies even when there is no
    // audio manager. A stored 7 becomes 0.7.
    engine::AudioListener::SetVolume(sound / kMaxVolume);

    GameAudioHook* audio = GameHooks::Find<GameAudioHook>();
    if (!audio) {
        engine::Log::Error("Error: Audio Manager is Null!");
        return;
    }
    // The volume goes in before Play, so the music starts at its stored loudness.
    audio->SetVolume(kMainMusic, music / kMaxVolume);
    audio->Play(kMainMusic);
}

// ---- levels and scenes ----

void GameController::LoadLevel(const SceneReference& scene) {
    const int index = scene.BuildIndex();
    if (index < 0) {
        // Saving here would store a level that does not exist; loading would
        // leave the player on a dead screen.
        engine::Log::Error("Error: Cannot load level \"" + scene.Path() + "\": it is not a scene of the build list!");
        return;
    }
    // The stored level and the opened scene differ here: opening the end scene at 9 with the first
    // level at 2 stores 2 but still loads the end scene.
    if (index == mainMenu.BuildIndex() || index == endScene.BuildIndex()) {
        // Without a first level in the build list the stored level stays as
        // it was rather than becoming one that does not exist.
        if (const int first = firstLevel.BuildIndex(); first >= 0)
            SetCurrentLevel(first);
        else
            engine::Log::Error("Error: First Level is not a scene of the build list!");
    } else {
        SetCurrentLevel(index);
    }
    // A failed save is logged by the save system; the progress stays in
    // memory for the next save point and the player still moves on.
    SaveSystem::SaveGame(*gameState_);
    leavingLevel = false;
    firstLoad = false;
    engine::SceneManager::LoadScene(scene.Path());
    ResetTimeScales();
}

void GameController::ReloadScene() {
    // Nothing is saved and no flag changes; counters gathered in the abandoned attempt stay in
    // memory.
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().buildIndex);
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(kFixedStep);
    engine::Log::Info("Reloaded Current Scene");
}

engine::Routine GameController::ReturnMenuCoroutine() {
    // Saved before the first wait, so progress does not depend on the end routine finishing.
    // Unlike LoadLevel, this leaves the current level alone, and "continue" returns to it.
    SaveSystem::SaveGame(*gameState_);
    // Stays true through the end routine and in the menu, until LoadLevel clears it.
    leavingLevel = true;
    engine::Log::Info("Starting to return to Main Menu.");

    if (GameLevelHook* level = GameHooks::Find<GameLevelHook>()) {
        // Run on this controller: it survives the scene change, the level's
        // own routines do not.
        const engine::RoutineHandle end = StartRoutine(level->EndLevel());
        co_await end;
    } else {
        engine::Log::Warning("Warning: No Level Controller, returning to the Main Menu without end effects.");
    }

    if (mainMenu.BuildIndex() < 0)
        engine::Log::Error("Error: Main Menu \"" + mainMenu.Path() + "\" is not a scene of the build list!");
    else
        engine::SceneManager::LoadScene(mainMenu.Path());
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(kFixedStep);
    firstLoad = true;
    engine::Log::Info("Returned to the Main Menu.");
}

// Takes the index unchecked and does not save. LoadLevel passes only listed scenes; an unplayable
// index that reaches the file is mended at the next launch.
void GameController::SetCurrentLevel(std::int32_t buildIndex) { gameState_->currentLevel = buildIndex; }

std::int32_t GameController::GetCurrentLevel() const { return gameState_->currentLevel; }

void GameController::AddLevelCompleted(PackName pack, const engine::SceneInfo& scene) {
    std::map<std::string, bool> levels;
    if (auto it = gameState_->levelsCleared.find(pack); it != gameState_->levelsCleared.end()) levels = it->second;
    // Keyed by scene path, which must match the SceneReference path that CheckLevelCompletion
    // looks up. Clearing a level again just rewrites the same entry.
    levels[scene.path] = true;
    gameState_->levelsCleared[pack] = std::move(levels);
}

// Uses find rather than indexing, so asking never adds an entry; an unknown pack or level reads as
// not completed.
bool GameController::CheckLevelCompletion(PackName pack, const SceneReference& scene) const {
    const auto packIt = gameState_->levelsCleared.find(pack);
    if (packIt == gameState_->levelsCleared.end()) return false;
    const auto levelIt = packIt->second.find(scene.Path());
    return levelIt != packIt->second.end() && levelIt->second;
}

// ---- time ----

bool GameController::InDebugMode() {
    const GameController* gc = live_.Get();
    // Without a live controller the answer is false, so the static time calls still work and
    // merely skip their log line.
    return gc && gc->debugMode;
}

void GameController::ResetTimeScales() {
    if (InDebugMode()) engine::Log::Info("Resuming Time Scales.");
    // Goes to the normal values, not to those before the stop: a game slowed to 0.5 and then
    // stopped resumes at 1. A caller that wants 0.5 back must read it first and set it again.
    engine::Time::SetTimeScale(1.f);
    engine::Time::SetFixedDeltaTime(kFixedStep);
}

void GameController::StopTimeScales() {
    if (InDebugMode()) engine::Log::Info("Stopping Time Scales.");
    engine::Time::SetTimeScale(0.f);
    engine::Time::SetFixedDeltaTime(0.f);
}

void GameController::SetTime(float value) { engine::Time::SetTimeScale(value); }

void GameController::SetFixedTime(float value) { engine::Time::SetFixedDeltaTime(value); }

float GameController::getCurrentTime() { return engine::Time::timeScale(); }

float GameController::getCurrentFixedTime() { return engine::Time::fixedDeltaTime(); }

float GameController::StoredVolume(std::string_view key) {
    const float stored = engine::SettingsStore::Get().GetFloat(key, kMaxVolume);
    // Must come before the clamp, which would let a NaN through because its comparisons all fail.
    // Infinities of either sign also read as 10, while 14 clamps to 10 and -3 to 0.
    if (!std::isfinite(stored)) return kMaxVolume;
    return std::clamp(stored, 0.f, kMaxVolume);
}

void GameController::SetupSettings() {
    // The frame loop already paces itself at 60 frames per second with
    // vertical sync off; there is nothing left to ask of it.
}

// ---- counters ----

void GameController::IncNumOfDeaths(std::int32_t n) {
    // Adds to the lifetime total, which RunDeaths also reads, so one call moves both figures.
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberOfDeaths, n);
}
void GameController::IncNumOfBounces(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberOfBounces, n);
}
void GameController::IncNumOfImpulses(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberOfImpulses, n);
}
void GameController::IncNumPushSpeedPad(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberPushSpeedPad, n);
}
void GameController::IncNumPushBlackHole(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberPushBlackHole, n);
}
void GameController::IncNumColorShifts(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberColorShifts, n);
}
void GameController::IncNumOfFirstTryClears(std::int32_t n) {
    Tolvane::Utils::SaturatingAdd(gameState_->achievements.numberOfFirstTryClears, n);
}

// ---- consent, review, first animation ----

void GameController::SetConsent(bool choice) {
    gameState_->personalizedAds = choice;
    // Writes the whole state, so level progress and counters still waiting in memory reach the
    // file too.
    SaveSystem::SaveGame(*gameState_);
}

void GameController::PlayerReviewed() {
    gameState_->playerHasReviewed = true;
    SaveSystem::SaveGame(*gameState_);
    engine::Log::Info("Player Reviewed");
}

void GameController::RemovePlayerRevied() {
    gameState_->playerHasReviewed = false;
    SaveSystem::SaveGame(*gameState_);
    engine::Log::Info("Removed Reviewed");
}

bool GameController::hasPlayedFirstAnim() {
    // The old value is read before the flag is set. The flag lives in this component, not in the
    // saved state, so each launch starts at false.
    const bool played = hPFA;
    hPFA = true;
    return played;
}
