#pragma once
// LevelController: the abstract base of the one level controller of every
// level scene. It holds the level's identity (pack, number, next scene), its
// lifecycle events, its pause state and the routines of the level's flows,
// which the concrete controller fills in.
//
// Reach the current scene's controller through LevelController::Instance();
// it is none in a scene without one (the menu), and callers check for that.
// A routine operation only makes the routine; its caller starts it.
//
// Events take no arguments and call their listeners in the order they were
// added (a listener added twice runs twice). Listeners usually subscribe
// before their first frame and die with the scene, as the controller does.
//
// Boundary walls: createWall builds one wall on a side of the screen from
// the main camera (which CameraResizer fitted when it was created) and the
// level's settings. Screen positions are drawable pixels, origin bottom-left;
// wallWidth is pixels; wall scales and positions come out in world units.
//
// Units: colorUpdateTime is seconds. Main thread only.
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/GameHooks.h"
#include "game/core/GameTypes.h"
#include "game/core/SceneReference.h"

struct BackgroundInfo;
struct LevelBasicSettings;

class LevelController : public DestructibleSingleton<LevelController>, public GameLevelHook {
    ZARNEL_COMPONENT(LevelController)
public:
    // Width-to-height ratio that level layouts are designed for (9 / 16).
    static constexpr float EXPECTED_RATIO = 0.5625f;

    engine::Event<> startedLoad;
    engine::Event<> finishedLoad;
    engine::Event<> startedReload;
    engine::Event<> middleReload;  // level objects return to their start state here
    engine::Event<> finishedReload;
    engine::Event<> startedEnd;
    engine::Event<> finishedEnd;
    engine::Event<> playerDied;
    engine::Event<> playerWon;      // a win, and a skip, which leaves the level the same way
    engine::Event<> playerSkipped;  // a skip, just before its playerWon

    PackName pack = PackName::NONE;
    std::int32_t levelNumber = 0;
    Tolvane::Utils::SceneReference sceneToLoad;
    std::shared_ptr<LevelBasicSettings> levelSettings;
    float colorUpdateTime = 1.f;             // seconds
    engine::Ref<engine::GameObject> player;  // found by the start routine
    // Busy while a start, reload or end routine runs; a reload or end asked
    // for meanwhile is refused.
    bool loadingLevel = false;

    virtual engine::Routine ReloadLevel() = 0;
    engine::Routine EndLevel() override = 0;
    virtual void PlayerDied() = 0;
    virtual engine::Routine PlayerWon() = 0;
    virtual engine::Routine PlayerSkipped() = 0;
    // Stops the global time scale and the fixed step (and resumes them at 1
    // and the normal step: an aim slow motion from before the pause is not
    // brought back).
    virtual void PauseLevel();
    virtual void ResumeLevel();

    bool isLevelPaused() const { return levelPaused; }

    // This level's background parameters (authored as "BackgroundInfo").
    const std::shared_ptr<BackgroundInfo>& backgroundInfo() const { return BackgroundInfo_; }
    // The wall settings in use: the level's asset, or the defaults (four
    // invisible deadly walls) when the level has none.
    const LevelBasicSettings& wallSettings() const;
    // The level's shape colour: the background's effect colour scaled by the
    // settings' brightness, opaque. White with an error when the level lacks
    // either asset.
    engine::Color GetColor() const;

protected:
    virtual bool checkWin() = 0;
    virtual engine::Routine SetupStart() = 0;

    // A new wall, placed along `side` (PlaceWall). Not parented.
    engine::GameObject* createWall(Side side, bool addRend, bool tagW);
    // Puts a wall along an edge of the designed 9:16 area, centred on the
    // screen as the main camera shows it now: side walls as long as the area
    // is high, top and bottom walls as long as it is wide, wallWidth pixels
    // thick, turned by wallRotation. On a 9:16 screen the area is the screen;
    // a wider one has it in its middle (the side walls stand in from the
    // edges), a taller one across its middle (the top and bottom walls do).
    void PlaceWall(engine::GameObject& wall, Side side) const;
    // The designed area's size in pixels on a `screenWidth` × `screenHeight`
    // screen whose camera is laid out for `aspect` (width / height).
    static glm::vec2 DesignedSize(float aspect, int screenWidth, int screenHeight);
    // The wall's object: a sprite renderer (addRend), a box collider, a
    // kinematic body and, when tagW and the settings' tagWall, a WallRectangle
    // (layer 8, tag "Wall", the level colour on the renderer).
    engine::GameObject* createWallObject(bool addRend, bool tagW);

    void InvokeStartedLoad() { startedLoad.Invoke(); }
    void InvokeFinishedLoad() { finishedLoad.Invoke(); }
    void InvokeStartedReload() { startedReload.Invoke(); }
    void InvokeMiddleReload() { middleReload.Invoke(); }
    void InvokeFinishedReload() { finishedReload.Invoke(); }
    void InvokeStartedEnd() { startedEnd.Invoke(); }
    void InvokeFinishedEnd() { finishedEnd.Invoke(); }
    void InvokePlayerDied() { playerDied.Invoke(); }
    void InvokePlayerWon() { playerWon.Invoke(); }
    void InvokePlayerSkipped() { playerSkipped.Invoke(); }

    bool levelPaused = false;
    std::shared_ptr<BackgroundInfo> BackgroundInfo_;

    friend struct LevelControllerFields;
};
