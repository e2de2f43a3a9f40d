#pragma once
// BasicLevelController: the level controller of every level scene. Before
// its first frame it builds the four boundary walls, asks the background to
// glide to this level's values, starts the start routine (the ball held
// until the level's longest start effect is over) and records the level as
// the current one. It runs the level's flows: reload in place, the ball's
// death and revival, win, skip, and the end that comes before the next scene.
//
// The ball is the first component implementing Player on the object tagged
// "Player" (the ball's own PlayerCircle in the game, a stand-in in tests).
// The background manager, the achievement rules and the review prompt are
// reached through LevelHooks at the moment they are needed; a flow that
// finds none goes on without them.
//
// Busy flag: loadingLevel is set while the start, reload or end routine
// runs; a reload or end asked for meanwhile is refused with its message.
// Death, win and skip do not look at it. Every wait counts game time, so a
// paused level (time scale 0) waits for as long as it stays paused; a win or
// skip first resets the time scale. The waits come from the effect
// managers' class-wide maxima, seconds; an end waits at least 1 s.
//
// Who runs which routine: the start routine and the revivals run on this
// controller; ReloadLevel on its caller (the ball, the menu); PlayerWon on
// the goal; PlayerSkipped on the skip button; EndLevel on this controller,
// or on the game controller for the return to the menu. Main thread only.
#include <array>

#include "engine/content/Fields.h"
#include "engine/content/SceneEvent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/SceneReference.h"
#include "game/level/LevelController.h"
#include "game/player/Player.h"

class BasicLevelController final : public LevelController {
    ZARNEL_COMPONENT(BasicLevelController)
public:
    // Authored actions of a won or skipped level (its win screen), run after
    // the level is marked cleared.
    engine::SceneEvent onWin;

    void Awake() override;
    void Start() override;

    engine::Routine ReloadLevel() override;
    engine::Routine EndLevel() override;
    void PlayerDied() override;
    engine::Routine PlayerWon() override;
    engine::Routine PlayerSkipped() override;

    // The ball found by the start routine; null before it ran, when the
    // player object carries no Player, and once the ball is destroyed.
    Player* pc() const;

    // Seconds an end waits for end effects lasting maxEndEffect seconds:
    // half a second more while leaving for the menu, at least 1 s in all.
    static float EndWaitSeconds(float maxEndEffect, bool leavingLevel);

protected:
    bool checkWin() override;
    engine::Routine SetupStart() override;

private:
    void SetupWalls();
    void SetWallComponents(engine::GameObject& wall, Side side);
    // The window changed size: the walls go where the refitted camera puts
    // them, and their effects start and end there.
    void RefitWalls();
    void UpdateBackground();
    // sceneToLoad, or the main menu when it is not a scene of the build list
    // (a win must never leave the player on a level with its ball put away).
    Tolvane::Utils::SceneReference NextScene() const;
    void RunOnWin();
    // PlayerWon (won) and PlayerSkipped (not won): one flow, so a skip
    // leaves the level exactly as a win does. A win first passes the win
    // test, plays its sound, counts the win and the first-try clear and
    // offers the review prompt before the end; a skip does none of these.
    // The first call of a scene leaves; a later one (a skip and a win
    // meeting) only logs, and so does a reload from then on.
    engine::Routine LeaveForNextScene(bool won);

    engine::Ref<engine::Component> pc_;
    std::array<engine::Ref<engine::GameObject>, 4> walls_;
    bool leaving_ = false;  // a win or skip has begun to leave the level
};
