#include "game/level/BasicLevelController.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"
#include "game/core/BackgroundInfo.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/PrefsNames.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectManagerLevel.h"
#include "game/level/CameraResizer.h"
#include "game/level/Goal.h"
#include "game/level/GoalObjective.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelHooks.h"

using Tolvane::Utils::PrefsNames;
using Tolvane::Utils::SceneReference;

ZARNEL_REGISTER(BasicLevelController, "BasicLevelController") {
    b.Base<LevelController>().Field("onWin", &BasicLevelController::onWin);
}

namespace {

constexpr const char* kNoPlayerScript = "Player does not have a Player Script";
constexpr float kWinWait = 0.5f;        // seconds of game time between a win and the level's end
constexpr float kLeavingExtra = 0.5f;   // seconds added to the end wait on the way to the menu
constexpr float kMinimumEndWait = 1.f;  // seconds

constexpr std::array<Side, 4> kSides = {Side::LEFT, Side::RIGHT, Side::UP, Side::DOWN};

bool Visible(const LevelBasicSettings& s, Side side) {
    switch (side) {
        case Side::LEFT:
            return s.visibleLeft;
        case Side::RIGHT:
            return s.visibleRight;
        case Side::UP:
            return s.visibleUp;
        case Side::DOWN:
            return s.visibleDown;
    }
    return false;
}

bool Tagged(const LevelBasicSettings& s, Side side) {
    switch (side) {
        case Side::LEFT:
            return s.tagLeft;
        case Side::RIGHT:
            return s.tagRight;
        case Side::UP:
            return s.tagUp;
        case Side::DOWN:
            return s.tagDown;
    }
    return false;
}

// The first live component of `go` that is a Player.
engine::Component* FindPlayerComponent(const engine::GameObject& go) {
    // The component is returned and not the Player, because pc_ keeps a component reference; pc()
    // repeats the cast.
    for (const auto& c : go.components())
        if (c->IsAlive() && dynamic_cast<Player*>(c.get())) return c.get();
    return nullptr;
}

bool IsLeavingLevel() {
    const GameController* gc = GameController::Instance();
    return gc && gc->leavingLevel;
}

}  // namespace

namespace {
constexpr float kIdleEndFadeSeconds = 0.3f;
}  // namespace

// The extra is added before the minimum applies. An effect of 0.3 gives 1 second either way, since
// 0.8 is still below the minimum, while 2 gives 2, or 2.5 when leaving.
float BasicLevelController::EndWaitSeconds(float maxEndEffect, bool leavingLevel) {
    return std::max(maxEndEffect + (leavingLevel ? kLeavingExtra : 0.f), kMinimumEndWait);
}

// Gives null before SetupStart has found the ball, when that object has no Player component, and
// once the component is gone. Callers test it and ask again after a co_await instead of keeping
// the pointer.
Player* BasicLevelController::pc() const {
    engine::Component* c = pc_.Get();
    return c ? dynamic_cast<Player*>(c) : nullptr;
}

void BasicLevelController::Awake() {
    if (!levelSettings)
        engine::Log::Error("Error: No Level Settings attached to Level Controller, the walls use the defaults.");
    if (sceneToLoad.BuildIndex() < 0)
        engine::Log::Error("Error: Scene To Load of the Level Controller is not a scene of the build list.");
}

void BasicLevelController::Start() {
    SetupWalls();
    if (Tolvane::Utils::CameraResizer* fitter = Tolvane::Utils::CameraResizer::instance.Get())
        // Owned by this controller: the listener goes with it.
        fitter->refitted.AddListener([this] { RefitWalls(); }, Id());
    UpdateBackground();
    StartRoutine(SetupStart());
    if (GameController* gc = GameController::Instance())
        gc->SetCurrentLevel(engine::SceneManager::GetActiveScene().buildIndex);
}

// ---- set-up ----

void BasicLevelController::SetupWalls() {
    const LevelBasicSettings& settings = wallSettings();
    std::array<engine::GameObject*, 4> walls{};
    for (std::size_t i = 0; i < kSides.size(); ++i)
        walls[i] =
            createWall(kSides[i], Visible(settings, kSides[i]) && settings.visibleWalls, Tagged(settings, kSides[i]));
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        SetWallComponents(*walls[i], kSides[i]);
        walls_[i] = walls[i];
    }
}

void BasicLevelController::RefitWalls() {
    for (std::size_t i = 0; i < kSides.size(); ++i) {
        engine::GameObject* wall = walls_[i].Get();
        if (!wall) continue;
        PlaceWall(*wall, kSides[i]);
        if (auto* effects = wall->GetComponent<EffectManagerLevel>()) effects->SetupProperties();
    }
}

void BasicLevelController::SetWallComponents(engine::GameObject& wall, Side side) {
    wall.transform().SetParent(&transform(), true);
    const LevelBasicSettings& settings = wallSettings();
    // A side shown without visibleWalls still plays the effects (they move
    // and scale its collider); a hidden side never does.
    if (!Visible(settings, side)) return;
    auto* effects = wall.AddComponent<EffectManagerLevel>();
    // Copies of their own: each wall's manager writes the wall's place into them.
    for (const EffectPropertiesBase& e : settings.wallStartEffects)
        effects->startEffects.push_back(EffectPropertiesBase::CopyOf(e));
    for (const EffectPropertiesIdle& e : settings.wallIdleEffects)
        effects->idleEffects.push_back(EffectPropertiesIdle::CopyOf(e));
    for (const EffectPropertiesBase& e : settings.wallEndEffects)
        effects->endEffects.push_back(EffectPropertiesBase::CopyOf(e));
    // Comes after the three lists are filled; called earlier it would find them empty.
    effects->SetupMaxDurations();
}

void BasicLevelController::UpdateBackground() {
    LevelBackgroundHook* background = LevelHooks::Find<LevelBackgroundHook>();
    if (!background) {
        engine::Log::Warning("Warning: No Background Manager found.");
        return;
    }
    const GameController* gc = GameController::Instance();
    // Without a game controller or its saveAndLoad this method leaves the background as it is,
    // with no message.
    if (!gc || !gc->saveAndLoad) return;
    if (!BackgroundInfo_) {
        engine::Log::Error("Error: Level Controller has no Background Info, the background keeps its values.");
        return;
    }
    background->UpdateBackground(*BackgroundInfo_, colorUpdateTime);
}

// ---- flows ----

engine::Routine BasicLevelController::SetupStart() {
    InvokeStartedLoad();
    loadingLevel = true;

    engine::GameObject* found = engine::World::Get().FindWithTag("Player");
    if (!found) {
        // Busy for the rest of the scene: nothing to reload or end without a ball.
        engine::Log::Error("Error: Could not find a Player in the current Level!");
        co_return;
    }
    player = found;
    pc_ = FindPlayerComponent(*found);
    if (Player* ball = pc())
        ball->BlockMovement(true);
    else
        engine::Log::Warning(kNoPlayerScript);

    const float wait = EffectManager::maxStartEffectDuration();
    engine::Log::Info("Max Start Effect duration: " + engine::FormatFloat(wait));
    co_await engine::WaitForSeconds(wait);

    if (Player* ball = pc()) ball->UnblockMovement(false);
    // Cleared before the announcement, so a listener that asks for a reload or an end at once is
    // not turned away.
    loadingLevel = false;
    InvokeFinishedLoad();
}

// The first incomplete goal decides. With two goals, the PlayerWon started by the first one
// reached is refused and the one started by the second goes through. With no goals at all the loop
// finds nothing incomplete and the result is true.
bool BasicLevelController::checkWin() {
    const std::vector<engine::GameObject*> goals = engine::World::Get().FindGameObjectsWithTag(Goal::goalTag);
    engine::Log::Info("Found " + std::to_string(goals.size()) + " Goal objects.");
    for (engine::GameObject* go : goals) {
        const GoalObjective* goal = go->GetComponent<GoalObjective>();
        if (!goal) {
            // A decoration tagged by mistake must not make the level unwinnable.
            engine::Log::Error("Error: Goal object " + go->name + " has no goal component, it is not counted.");
            continue;
        }
        if (!goal->HasCompletedWinCondition()) return false;
    }
    return true;
}

engine::Routine BasicLevelController::ReloadLevel() {
    // A level on its way to the next scene takes no reload either: the
    // reload would revive the ball the leave is putting away.
    if (loadingLevel || leaving_) {
        engine::Log::Info("Did not reload level as the level was already loading something.");
        co_return;
    }
    InvokeStartedReload();
    loadingLevel = true;
    engine::Log::Info("Level Controller Reload Level Called");

    for (EffectManager* effects : engine::World::Get().FindObjectsOfType<EffectManager>())
        if (effects->effectOnReload) effects->EndEffect();
    if (Player* ball = pc()) {
        ball->DisableTrail();
        ball->BlockMovement(true);
    } else {
        engine::Log::Warning(kNoPlayerScript);
    }

    const float reloadWait = EffectManager::maxReloadDuration();
    engine::Log::Info("Reloading in: " + engine::FormatFloat(reloadWait));
    co_await engine::WaitForSeconds(reloadWait);

    // The level objects go back to their start state while they are hidden.
    InvokeMiddleReload();
    // The ball's own manager plays its start effect in the revive.
    const engine::GameObject* ballObject = player.Get();
    for (EffectManager* effects : engine::World::Get().FindObjectsOfType<EffectManager>())
        if (effects->effectOnReload && &effects->gameObject() != ballObject) StartRoutine(effects->StartEffect());
    if (Player* ball = pc())
        StartRoutine(ball->Revive(true));
    else
        engine::Log::Warning(kNoPlayerScript);

    co_await engine::WaitForSeconds(EffectManager::maxStartEffectDuration());

    if (Player* ball = pc()) ball->UnblockMovement(false);
    engine::Log::Info("Level Controller Reloaded Level.");
    loadingLevel = false;
    InvokeFinishedReload();
}

// Revives the ball without using the loadingLevel gate and without the effects and waits of a
// reload.
void BasicLevelController::PlayerDied() {
    InvokePlayerDied();
    Player* ball = pc();
    if (ball && player) {
        StartRoutine(ball->Revive(true));
    } else {
        engine::Log::Warning(
            "Could not revive player as player does not exist or does not implement Player Interface.");
    }
}

engine::Routine BasicLevelController::EndLevel() {
    if (loadingLevel) {
        engine::Log::Info("Did not end level as the level was already loading something.");
        co_return;
    }
    InvokeStartedEnd();
    loadingLevel = true;
    engine::Log::Info("Level Controller End Level Called");

    const bool leaving = IsLeavingLevel();
    for (EffectManager* effects : engine::World::Get().FindObjectsOfType<EffectManager>()) {
        if (!(leaving || effects->effectOnReload || effects->effectOnLoad || effects->playEndEffect)) continue;
        effects->EndEffect();
        // Loops without an end of their own would freeze where the level's
        // end kills them; they fade out instead.
        effects->EndIdleWithLevel(kIdleEndFadeSeconds);
    }
    if (Player* ball = pc())
        ball->BlockMovement(true);
    else
        engine::Log::Warning(kNoPlayerScript);

    const float wait = EndWaitSeconds(EffectManager::maxEndEffectDuration(), leaving);
    engine::Log::Info("Ending in: " + engine::FormatFloat(wait));
    co_await engine::WaitForSeconds(wait);

    EffectManager::ResetDurations();
    // Resize and rotate share one id; the second kill finds nothing left.
    engine::Tweens::Kill(PrefsNames::tweenSlide);
    engine::Tweens::Kill(PrefsNames::tweenRotate);
    engine::Tweens::Kill(PrefsNames::tweenResize);
    engine::Tweens::Kill(PrefsNames::tweenFade);
    engine::Log::Info("Level Controller Ended Level.");
    loadingLevel = false;
    InvokeFinishedEnd();
}

SceneReference BasicLevelController::NextScene() const {
    // A scene outside the build list still gives a way out of the level. Without a game controller
    // the result is an empty reference, which the callers do not load, as they need the controller
    // for that too.
    if (sceneToLoad.BuildIndex() >= 0) return sceneToLoad;
    const GameController* gc = GameController::Instance();
    engine::Log::Error("Error: Scene To Load \"" + sceneToLoad.Path() +
                       "\" is not a scene of the build list, going to the Main Menu.");
    return gc ? gc->mainMenu : SceneReference{};
}

void BasicLevelController::RunOnWin() {
    if (onWin.CallCount() == 0) engine::Log::Error("Error: No events added to level controller when ending the level.");
    onWin.Invoke();
}

engine::Routine BasicLevelController::PlayerWon() { return LeaveForNextScene(true); }

engine::Routine BasicLevelController::PlayerSkipped() { return LeaveForNextScene(false); }

engine::Routine BasicLevelController::LeaveForNextScene(bool won) {
    if (won && !checkWin()) {
        engine::Log::Info("Did not load next level as win condition was not completed.");
        co_return;
    }
    // A skip confirmed while the ball still rolls into the last goal, or
    // tapped during the win's wait: the level is already on its way out, and
    // a second leave would count the win, the clear and the first try again.
    if (leaving_) {
        engine::Log::Info("Did not leave the level again: it is already on its way to the next scene.");
        co_return;
    }
    leaving_ = true;
    GameController::ResetTimeScales();
    if (won) {
        if (GameAudioHook* audio = GameHooks::Find<GameAudioHook>())
            audio->Play("win");
        else
            engine::Log::Error("Error: Audio Manager is Null!");
    } else {
        InvokePlayerSkipped();
    }
    InvokePlayerWon();

    GameController* gc = GameController::Instance();
    if (won) gc->CountLevelWon();
    LevelAchievementHook* achievements = LevelHooks::Find<LevelAchievementHook>();
    if (Player* ball = won ? pc() : nullptr) {
        // Deaths of this ball since the scene was loaded; reloads are not deaths.
        if (ball->GetNumberDeaths() == 0) gc->IncNumOfFirstTryClears(1);
        if (achievements) achievements->UnlockAchievementFirstTry();
    }
    gc->AddLevelCompleted(pack, engine::SceneManager::GetActiveScene());
    if (achievements) achievements->TryUnlockPackAchievements();
    RunOnWin();

    co_await engine::WaitForSeconds(kWinWait);
    engine::Log::Info("PlayerWon, Loading next Level.");
    const SceneReference next = NextScene();
    if (LevelReviewHook* review = won ? LevelHooks::Find<LevelReviewHook>() : nullptr)
        review->TryShowReviewPrompt(next.BuildIndex());

    co_await StartRoutine(EndLevel());
    // Looked up again: the wait was long enough for anything to change.
    GameController* controller = GameController::Instance();
    // The player chose the menu meanwhile (paused during the win, then
    // "menu"): that return ends the level and opens the menu; loading the
    // next level here would cut it off.
    if (controller && controller->returningToMenu()) {
        engine::Log::Info("Did not load next level as the player is returning to the Main Menu.");
        co_return;
    }
    if (engine::GameObject* ball = player.Get()) ball->SetActive(false);
    if (controller) controller->LoadLevel(next);
}
