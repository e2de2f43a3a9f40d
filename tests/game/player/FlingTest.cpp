// Flinging the shipped ball by touch: the strict drag threshold, the
// fixed-size impulse and its direction under the aim options, slow motion
// while aiming, multi-touch, presses the ball must ignore, and the move budget.
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tweens.h"
#include "game/core/PrefsNames.h"
#include "game/level/CameraResizer.h"
#include "game/player/MoveEffect.h"
#include "game/player/PlayerDynMovement.h"
#include "game/player/TouchOverUI.h"
#include "tests/game/player/BallFixture.h"

namespace ball_test {
namespace {

using engine::TouchPhase;

// 5 / 0.625 = 8 units/s, the speed of a ball that was stopped before the impulse.
constexpr float kFlingSpeed = 5.f / 0.625f;  // shootSpeed over the ball's mass, units/s

// The row of dots is the visible sign of an aim under way; the tests use it to see whether a drag
// was taken up or cancelled.
bool DotsShown(const Ball& b) { return b.aim->dotsObject->activeSelf(); }

class Fling : public BallTest {};

// The threshold compares world distances as the camera maps the two screen
// points; the cases set it to exactly that distance and one float either side.
struct ThresholdCase {
    const char* name;
    // The nudge moves the threshold while the case name tells of the drag, so the signs look
    // reversed: JustLonger puts the threshold one float below the drag.
    int nudge;  // -1: just below the drag, 0: equal, +1: just above
    bool flings;
};

class DragThreshold : public Fling, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(DragThreshold, FlingsOnlyWhenTheDragIsStrictlyLonger) {
    Ball b = SpawnBall();
    const glm::vec2 from{1.f, 1.f}, to{1.3f, 1.1f};
    const engine::Camera* cam = engine::Camera::main();
    // Measured through the camera and not taken as √0.1 ≈ 0.316, because the trip to screen points
    // and back rounds. An error of a single float would turn the Equal case into one of its
    // neighbours.
    const float drag = glm::distance(glm::vec2(cam->ScreenToWorldPoint({Screen(from), 0.f})),
                                     glm::vec2(cam->ScreenToWorldPoint({Screen(to), 0.f})));
    // The value nextafter steps towards: 0 gives the next smaller float, infinity the next larger.
    // The Equal case does not use it.
    const float toward = GetParam().nudge < 0 ? 0.f : INFINITY;
    b.movement->movSettings->minDistanceToShoot = GetParam().nudge == 0 ? drag : std::nextafter(drag, toward);

    Drag(from, to);
    // An unlimited budget starts at -1 and still counts down, so -2 means one fling and -1 means
    // none.
    EXPECT_EQ(b.movement->currentMoves, GetParam().flings ? -2 : -1);
    EXPECT_EQ(glm::length(b.body->velocity()) > 0.f, GetParam().flings);
    EXPECT_EQ(gc_->GetNumOfImpulses(), GetParam().flings ? 1 : 0);
    EXPECT_FALSE(b.movement->draggedMin) << "the release clears the drag";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

INSTANTIATE_TEST_SUITE_P(Cases, DragThreshold,
                         ::testing::Values(ThresholdCase{"JustLonger", -1, true}, ThresholdCase{"Equal", 0, false},
                                           ThresholdCase{"JustShorter", +1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fling, ADragThatCameBackStillCountsAsDragged) {
    Ball b = SpawnBall();
    Touch(TouchPhase::Began, {1.f, 1.f});
    Frames(1);
    Touch(TouchPhase::Moved, {1.f, 2.f});
    Frames(1);
    EXPECT_TRUE(b.movement->draggedMin);
    EXPECT_TRUE(DotsShown(b));
    Touch(TouchPhase::Moved, {1.f, 1.f});
    Frames(1);
    // Press and finger are at the same point again, a drag of length 0, yet the mark set a frame
    // earlier stays. The release goes by that mark, not by the final distance.
    EXPECT_TRUE(b.movement->draggedMin);
    Touch(TouchPhase::Ended, {1.f, 1.f});
    Frames(1);
    EXPECT_EQ(b.movement->currentMoves, -2) << "the release of a once-dragged touch flings";
}

// The ball sits at the origin; the finger is released at (1, 2) after a
// drag straight up from a press off the ball, so the drag's own direction
// (0, 1) and the line from the ball to the finger (1, 2)/√5 differ.
struct AimCase {
    const char* name;
    bool inverseAim, relativeAim;
    // The unit vector the velocity must follow; the speed is checked on its own.
    glm::vec2 direction;
};

class AimOptions : public Fling, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimOptions, ImpulseHasTheFixedSizeAndTheOptionsDirection) {
    // Lengths 1 and 3 press at (1, 1) and (1, -1) and release at the same (1, 2), so both rounds
    // must give the same velocity.
    for (float length : {1.f, 3.f}) {
        SCOPED_TRACE(length);
        Ball b = SpawnBall();
        gc_->inverseAim = GetParam().inverseAim;
        gc_->relativeAim = GetParam().relativeAim;
        Drag({1.f, 2.f - length}, {1.f, 2.f});
        const glm::vec2 v = b.body->velocity();
        EXPECT_NEAR(glm::length(v), kFlingSpeed, 1e-4f) << "the drag's length chooses nothing but the direction";
        // Dividing by the expected speed turns each component into one of the unit direction,
        // ready to compare with the table.
        EXPECT_NEAR(v.x / kFlingSpeed, GetParam().direction.x, 1e-3f);
        EXPECT_NEAR(v.y / kFlingSpeed, GetParam().direction.y, 1e-3f);
        // The next round spawns a ball of its own; this one has to go first, or two balls would
        // answer the same touches.
        engine::World::Get().DestroyImmediate(b.rig);
    }
}

// 1/√5 ≈ 0.447, so the line from the ball to the finger is (0.447, 0.894). In the table
// relativeAim picks that line over the drag's own, and inverseAim flips the sign of whichever was
// picked.
const float kR5 = 1.f / std::sqrt(5.f);
INSTANTIATE_TEST_SUITE_P(Table, AimOptions,
                         ::testing::Values(AimCase{"PullBackFromTheBall", true, true, {-kR5, -2.f * kR5}},
                                           AimCase{"AgainstTheDrag", true, false, {0.f, -1.f}},
                                           AimCase{"TowardsTheFinger", false, true, {kR5, 2.f * kR5}},
                                           AimCase{"AlongTheDrag", false, false, {0.f, 1.f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fling, FlingStopsTheBallFirstAndRunsItsSideEffects) {
    Ball b = SpawnBall();
    auto* hud = engine::World::Get().CreateGameObject("Hud")->AddComponent<BallTestHud>();
    int moves = 0;
    b.movement->onMove.AddListener([&moves] { ++moves; });
    gc_->relativeAim = false;  // the old velocity moves the ball while the finger drags
    // Sideways and far faster than a fling, so any part of it that survived would show in x, where
    // the upward fling adds nothing.
    b.body->SetVelocity({-30.f, 0.f});
    Drag({0.f, 0.f}, {0.f, -1.f});
    EXPECT_NEAR(b.body->velocity().x, 0.f, 1e-4f) << "the old velocity is gone, not added to";
    EXPECT_NEAR(b.body->velocity().y, kFlingSpeed, 1e-4f);
    EXPECT_EQ(moves, 1);
    EXPECT_EQ(hud->reports, (std::vector<std::string>{"Beyond"}));
    // The display is told the count after the move was used: -1 has become -2.
    EXPECT_EQ(hud->shown.back(), -2);
    EXPECT_FALSE(b.movement->firstAim);
    Frames(2);
    EXPECT_EQ(engine::World::Get().FindObjectsOfType<MoveEffect>().size(), 1u) << "a ring plays at the fling";
}

// The fling's listeners and direct calls, as the rest of the game relies on
// them: onMove's listeners at the start (nothing counted, no move used), the
// achievement rule after the fling is counted, the moves counter after the
// move is used, and the camera's zoom (an onMove listener) only when the
// ball's settings ask for it.
class TraceHud final : public engine::Component, public MovesDisplay, public PlayerAchievements {
    ZARNEL_COMPONENT(TraceHud)
public:
    // Both pointers are borrowed from the test and set after the component is added. Lines logged
    // before trace is set are dropped, but gc has no such guard and must be set before the first
    // fling.
    std::vector<std::string>* trace = nullptr;
    const GameController* gc = nullptr;
    void SetNumberActiveMoves(std::int32_t n) override { Log("shown " + std::to_string(n)); }
    // The impulse count goes into the line so that the trace shows whether the report came before
    // or after the fling was counted.
    void UnlockAchievementBeyond() override { Log("Beyond after " + std::to_string(gc->GetNumOfImpulses())); }
    // The other achievements are there because the interface asks for them. They log nothing, so
    // they leave no line in the trace.
    void UnlockAchievementBouncingAround() override {}
    void UnlockAchievementGettingDizzy() override {}
    void UnlockAchievementFirstOfMany() override {}
    void UnlockAchievementGettingTheHangOfIt() override {}
    void UnlockAchievementshifter() override {}
    void UnlockAchievementMasterCamouflage() override {}

private:
    void Log(const std::string& line) {
        if (trace) trace->push_back(line);
    }
};
ZARNEL_REGISTER(TraceHud, "TraceHud") {}

// The zoom is found by the name its tween runs under, so this holds while the tween is alive,
// whatever the camera's size is at that moment.
bool Zooming() { return engine::Tweens::IsTweening(Tolvane::Utils::PrefsNames::tweenCamera); }

Tolvane::Utils::CameraResizer* AddResizer() {
    return engine::Camera::main()->gameObject().AddComponent<Tolvane::Utils::CameraResizer>();
}

class FlingOrder : public Fling, public ::testing::WithParamInterface<bool> {};

TEST_P(FlingOrder, ListenersRunWhereTheGameNeedsThem) {
    const bool zoom = GetParam();
    // Set before the ball is spawned, so that the ball starts out with it.
    Settings().resizeCamera = zoom;
    Ball b = SpawnBall();
    std::vector<std::string> trace;
    // Records what a listener can see while onMove is being raised: the impulse count and the
    // moves left at that instant.
    b.movement->onMove.AddListener([&] {
        trace.push_back("onMove after " + std::to_string(gc_->GetNumOfImpulses()) + ", moves " +
                        std::to_string(b.movement->currentMoves));
    });
    AddResizer();
    Frames(1);  // the camera's first frame: it subscribes to the ball
    // Added after the frame above and just before the drag, so the trace starts with the fling and
    // the exact comparison below can hold.
    auto* hud = engine::World::Get().CreateGameObject("Hud")->AddComponent<TraceHud>();
    hud->trace = &trace;
    hud->gc = gc_;
    ASSERT_FALSE(Zooming());

    Drag({0.f, 0.f}, {0.f, -1.f});
    // The three lines are the order of one fling: onMove with nothing counted yet, the achievement
    // once the impulse count is 1, the display once the move is used.
    EXPECT_EQ(trace, (std::vector<std::string>{"onMove after 0, moves -1", "Beyond after 1", "shown -2"}));
    EXPECT_EQ(Zooming(), zoom) << "the zoom starts with the fling";
    EXPECT_GT(glm::length(b.body->velocity()), 0.f);
    Frames(3);
    // After three frames the tween has brought the size below 5 if it runs at all; without the
    // zoom the size has not dropped.
    EXPECT_EQ(engine::Camera::main()->orthographicSize < 5.f, zoom);
}

INSTANTIATE_TEST_SUITE_P(Zoom, FlingOrder, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Zooms" : "NoZoom"); });

// The camera holds a subscription on the ball's event; either may go first.
TEST_F(Fling, TheCamerasSubscriptionEndsWithEitherSide) {
    for (const bool ballFirst : {false, true}) {
        SCOPED_TRACE(ballFirst ? "ball destroyed first" : "camera destroyed first");
        Ball b = SpawnBall();
        // Counted relative to this number, because the ball's own parts may listen to the event as
        // well.
        const std::size_t before = b.movement->onMove.ListenerCount();
        Tolvane::Utils::CameraResizer* resizer = AddResizer();
        Frames(1);
        ASSERT_EQ(b.movement->onMove.ListenerCount(), before + 1);
        if (ballFirst) {
            // With the ball gone its event is gone too, and the resizer must still be able to go
            // after it. Nothing of the ball may be read from here on, hence the continue.
            engine::World::Get().DestroyImmediate(b.rig);
            engine::World::Get().DestroyImmediate(resizer);
            continue;
        }
        // The other order: the resizer has to take its listener off the living event. The fling
        // after it would otherwise call into a destroyed component.
        engine::World::Get().DestroyImmediate(resizer);
        EXPECT_EQ(b.movement->onMove.ListenerCount(), before);
        Drag({0.f, 0.f}, {0.f, -1.f});
        EXPECT_EQ(b.movement->currentMoves, -2);
        EXPECT_FALSE(Zooming());
        engine::World::Get().DestroyImmediate(b.rig);
    }
}

// Slow motion: the first aim of an attempt runs at normal speed unless the
// settings say otherwise; later presses slow time at once, before any drag.
struct SlowCase {
    const char* name;
    bool slowOnFirstAim;
    // An earlier fling clears the first-aim state, so the press that follows counts as a later
    // one.
    bool flungBefore;
    // Expected from the press until the release; 0.75 is the slowed scale.
    float scale;
};

class SlowMotion : public Fling, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowMotion, APressSlowsTimeFromTheSecondFling) {
    Settings().slowOnFirstAim = GetParam().slowOnFirstAim;
    SpawnBall();
    if (GetParam().flungBefore) Drag({0.f, 0.f}, {0.f, -1.f});
    // Far from the ball, and without a drag in the first frame: the press alone must slow time.
    Touch(TouchPhase::Began, {2.f, 2.f});
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GetParam().scale);
    // The physics step shrinks with the time scale, 0.75 × 0.02 = 0.015 s, so the number of steps
    // per second of real time stays the same.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), GetParam().scale * 0.02f);
    Touch(TouchPhase::Moved, {2.f, 3.f});
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GetParam().scale);
    Touch(TouchPhase::Ended, {2.f, 3.f});
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlowMotion,
                         ::testing::Values(SlowCase{"FirstAimAtNormalSpeed", false, false, 1.f},
                                           SlowCase{"SecondAimSlowed", false, true, 0.75f},
                                           SlowCase{"FirstAimSlowedWhenAsked", true, false, 0.75f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fling, ARevivedBallAimsItsFirstFlingAtNormalSpeedAgain) {
    Ball b = SpawnBall();
    Drag({0.f, 0.f}, {0.f, -1.f});
    // Gives back the first aim along with the moves. Without it the press below would be a second
    // aim and run at 0.75.
    b.movement->ResetMoves();
    Touch(TouchPhase::Began, {2.f, 2.f});
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

// A second finger cancels the aim at once; the gesture then flings nothing.
struct FingersCase {
    const char* name;
    // Puts the second finger on the point that the check below reports as UI.
    bool secondOverUI;
    // Both fingers end in the same frame; otherwise the first one stays down and drags on alone.
    bool liftTogether;
};

class SecondFinger : public Fling, public ::testing::WithParamInterface<FingersCase> {};

TEST_P(SecondFinger, CancelsTheAimAndTheGestureFlingsNothing) {
    Ball b = SpawnBall();
    Drag({0.f, 0.f}, {0.f, -1.f});  // the next aim is slowed
    const glm::vec2 second = Screen({2.f, -4.f});
    // The check compares exact screen positions, so in the cases without UI it is installed but
    // matches neither finger.
    Tolvane::Utils::SetTouchOverUICheck([second](const engine::Touch& t) { return t.position == second; });
    const glm::vec2 before = b.body->velocity();

    Touch(TouchPhase::Began, {0.f, 0.f}, 0);
    Frames(1);
    Touch(TouchPhase::Moved, {0.f, -1.f}, 0);
    Frames(1);
    // The aim must be shown and slowed before the second finger lands, or the cancel below would
    // have nothing to undo.
    ASSERT_TRUE(DotsShown(b));
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
    // Inject takes a finger id and a screen point, so the world point (1, 1) goes through Screen
    // first.
    engine::Input::Inject(1, TouchPhase::Began, GetParam().secondOverUI ? second : Screen({1.f, 1.f}));
    Frames(1);
    EXPECT_TRUE(b.movement->blockFingers);
    EXPECT_FALSE(DotsShown(b));
    EXPECT_FALSE(b.movement->draggedMin);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GetParam().secondOverUI ? 0.75f : 1.f)
        << "time returns to normal unless a finger is on the UI";
    if (GetParam().liftTogether) {
        engine::Input::Inject(1, TouchPhase::Ended, GetParam().secondOverUI ? second : Screen({1.f, 1.f}));
        Touch(TouchPhase::Ended, {0.f, -2.f}, 0);
        Frames(2);
    } else {
        engine::Input::Inject(1, TouchPhase::Ended, GetParam().secondOverUI ? second : Screen({1.f, 1.f}));
        Frames(1);
        // The finger left over drags a further unit. The block must outlast the second finger's
        // release, or this drag would fling.
        Touch(TouchPhase::Moved, {0.f, -2.f}, 0);
        Frames(1);
        Touch(TouchPhase::Ended, {0.f, -2.f}, 0);
        Frames(1);
    }
    // Still the -2 of the opening drag; a fling here would make it -3.
    EXPECT_EQ(b.movement->currentMoves, -2) << "no fling from the two-finger gesture";
    // The ball keeps flying and drag slows it over these frames, hence the wide tolerance.
    EXPECT_NEAR(glm::length(b.body->velocity()), glm::length(before), 0.5f);
    // The block ends once no finger is down, which lets the next drag fling.
    EXPECT_FALSE(b.movement->blockFingers);

    // The next gesture is an ordinary one.
    Tolvane::Utils::SetTouchOverUICheck({});
    Drag({0.f, 0.f}, {1.f, 0.f});
    EXPECT_EQ(b.movement->currentMoves, -3);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecondFinger,
                         ::testing::Values(FingersCase{"LiftedOneByOne", false, false},
                                           FingersCase{"LiftedTogether", false, true},
                                           FingersCase{"SecondOnTheUI", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Presses that must never fling, each dragged far.
struct IgnoredCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They work on
    // the ball passed in or through static access such as LevelController::Instance().
    void (*arrange)(Ball&);
    float scaleAfter;  // the time scale once the finger is up
};

class IgnoredPress : public Fling, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredPress, MakesNoFlingAndUsesNoMove) {
    Ball b = SpawnBall();
    GetParam().arrange(b);
    // Read after arrange, because NoMoveLeft changes the count itself.
    const std::int32_t moves = b.movement->currentMoves;
    Touch(TouchPhase::Began, {0.f, 0.f});
    Frames(1);
    // Drags of 0.5, 1 and 1.5 units. The guide is checked at each one, since it must not flash up
    // for a single frame either.
    for (int i = 1; i <= 3; ++i) {
        Touch(TouchPhase::Moved, {0.f, -0.5f * static_cast<float>(i)});
        Frames(1);
        EXPECT_FALSE(DotsShown(b));
    }
    Touch(TouchPhase::Ended, {0.f, -1.5f});
    Frames(1);
    EXPECT_EQ(b.movement->currentMoves, moves);
    // Exact equality holds because the ball was spawned still and nothing may have pushed it.
    EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(gc_->GetNumOfImpulses(), 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), GetParam().scaleAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredPress,
    ::testing::Values(
        IgnoredCase{"OverTheUI",
                    [](Ball&) { Tolvane::Utils::SetTouchOverUICheck([](const engine::Touch&) { return true; }); }, 1.f},
        IgnoredCase{"BallHeld", [](Ball& b) { b.circle->BlockMovement(false); }, 1.f},
        IgnoredCase{"NoMoveLeft", [](Ball& b) { b.movement->currentMoves = 0; }, 1.f},
        // A paused level keeps its time stopped and flings nothing behind the menu.
        IgnoredCase{"LevelPaused", [](Ball&) { LevelController::Instance()->PauseLevel(); }, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fling, ACancelledTouchEndsTheAimWithoutAFling) {
    Ball b = SpawnBall();
    // Uses up the first aim, so that the next press slows time and the cancel has a time scale to
    // restore.
    Drag({0.f, 0.f}, {0.f, -1.f});
    Touch(TouchPhase::Began, {0.f, 0.f});
    Frames(1);
    Touch(TouchPhase::Moved, {0.f, -1.f});
    Frames(1);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.75f);
    engine::Input::CancelAll();
    Frames(1);
    // The -2 is from the opening drag; the cancelled touch used no move.
    EXPECT_EQ(b.movement->currentMoves, -2);
    EXPECT_FALSE(DotsShown(b));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

TEST_F(Fling, TheBudgetRunsOutAndAnUnlimitedOneNeverDoes) {
    Settings().maxMoves = 2;
    Ball b = SpawnBall();
    auto* hud = engine::World::Get().CreateGameObject("Hud")->AddComponent<BallTestHud>();
    Drag({0.f, 0.f}, {0.f, -1.f});
    Drag({0.f, 0.f}, {0.f, -1.f});
    EXPECT_EQ(b.movement->currentMoves, 0);
    // The display was added after the spawn, so its list starts with the first fling: 2 moves
    // become 1, then 0.
    EXPECT_EQ(hud->shown, (std::vector<int>{1, 0}));
    // Stops the ball, so that any fling made without a move left would show as a velocity other
    // than zero.
    b.body->SetVelocity({0.f, 0.f});
    Touch(TouchPhase::Began, {0.f, 0.f});
    Frames(1);
    Touch(TouchPhase::Moved, {0.f, -1.f});
    Frames(1);
    EXPECT_FALSE(DotsShown(b));
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f) << "no slow motion without a move";
    Touch(TouchPhase::Ended, {0.f, -1.f});
    Frames(1);
    EXPECT_EQ(b.movement->currentMoves, 0);
    EXPECT_EQ(b.body->velocity(), glm::vec2(0.f, 0.f));
    b.movement->ResetMoves();
    EXPECT_EQ(b.movement->currentMoves, 2);
    // The refill reaches the display as well as the count.
    EXPECT_EQ(hud->shown.back(), 2);
}

// Broken numbers in content or a degenerate camera (zoomed to nothing) must
// never hand the physics world a non-finite impulse.
struct BrokenCase {
    const char* name;
    float shootSpeed;
    // Feeds the squash of the ball's shape, which is why the local scale is checked along with
    // velocity and position.
    float deformMultiplier;
    float cameraSize;
};

class BrokenNumbers : public Fling, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenNumbers, NeverReachTheBody) {
    Settings().shootSpeed = GetParam().shootSpeed;
    Settings().deformMultiplier = GetParam().deformMultiplier;
    Ball b = SpawnBall();
    Drag({0.f, 0.f}, {0.5f, -1.f});
    // Changed between the two drags, so the ball first flings under a working camera and then
    // under the broken one. In the other rows the size is an ordinary 5.
    engine::Camera::main()->orthographicSize = GetParam().cameraSize;
    Drag({0.f, 0.f}, {-0.5f, -1.f});
    // The bounce takes its speed from the settings too, so it is tried with the same broken
    // numbers.
    b.movement->ShootBody(1.2f, {1.f, 0.f});
    // Gives a bad number time to spread: a NaN velocity would reach the position at the next
    // physics step.
    Frames(10);
    const glm::vec2 v = b.body->velocity(), p = b.position();
    // isfinite turns down NaN as well as both infinities, whereas a comparison with a range could
    // not name which component failed the same way.
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_TRUE(std::isfinite(b.object->transform().localScale().x));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenNumbers,
                         ::testing::Values(BrokenCase{"NaNSpeed", NAN, 1.f, 5.f},
                                           BrokenCase{"InfiniteSpeed", INFINITY, 1.f, 5.f},
                                           BrokenCase{"NaNSquash", 5.f, NAN, 5.f},
                                           BrokenCase{"CameraOfNoSize", 5.f, 0.f, 0.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Fling, DynamicMovementTakesItsOwnBudget) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("Dyn");
    // Kept inactive while the fields are filled in, so the component starts up with the budget and
    // settings below and not with its defaults.
    go->SetActive(false);
    auto* dyn = go->AddComponent<PlayerDynMovement>();
    dyn->maxMoves = 3;
    dyn->movSettings = std::make_shared<PlayerMovSettings>();
    // 3 and 7 differ so that the check can tell whose budget was taken: the component's own 3 must
    // win over the settings' 7.
    dyn->movSettings->maxMoves = 7;
    go->SetActive(true);
    EXPECT_EQ(dyn->currentMoves, 3);
    EXPECT_EQ(dyn->GetMaxMoves(), 3);
}

}  // namespace
}  // namespace ball_test
