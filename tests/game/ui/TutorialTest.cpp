// The tutorials: the hand gestures and their per-frame rules, the slow
// motion of the second fling, the hint pulses, and what they do with the
// level's events.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/TutorialAccelerating.h"
#include "game/ui/TutorialMoves.h"
#include "game/ui/TutorialPulsating.h"
#include "game/ui/TutorialUnlock.h"
#include "tests/game/ui/UiTestSession.h"

namespace ui_test {
namespace {

// Drives the tutorials on a bare level by raising its events and setting the ball's velocity by
// hand, then checks the hand or the hint text after an exact number of frames or seconds. The
// tests set a tutorial's fields first, run a frame so that it subscribes, and raise finishedLoad
// only then, since an event sent earlier would find no listener. Hand tutorials are judged by the
// hand's position, its alpha and their sequences, hints by the alpha of a canvas group. The
// derived fixtures add the zone of the second fling and the groups for the hints.
class TutorialTest : public UiSessionTest {
protected:
    void SetUp() override {
        UiSessionTest::SetUp();
        AddLevel();
    }

    // A tutorial of type T on a new object, its hand a child drawing the hand icon.
    template <typename T>
    T* MakeHandTutorial(const Ball& ball) {
        engine::World& world = engine::World::Get();
        engine::GameObject* go = world.CreateGameObject("Tutorial");
        engine::GameObject* hand = world.CreateGameObject("Hand");
        hand->transform().SetParent(&go->transform());
        auto* rend = hand->AddComponent<engine::SpriteRenderer>();
        rend->icon = engine::IconShape::Hand;
        T* t = go->AddComponent<T>();
        t->handObject = hand;
        t->handRend = rend;
        t->player = ball.circle;
        t->startPos = {0.f, -1.f};
        t->endPos = {0.f, -3.f};
        return t;
    }

    static glm::vec2 HandAt(const HandTutorial& t) {
        const glm::vec3 p = t.handObject->transform().position();
        return {p.x, p.y};
    }
    static float HandAlpha(const HandTutorial& t) { return t.handRend->color.a; }
};

TEST_F(TutorialTest, PulsatingGestureFadesMovesAndLoopsOnGameTime) {
    Ball ball = SpawnBall();
    auto* t = MakeHandTutorial<TutorialPulsating>(ball);
    Frames(1);
    EXPECT_FALSE(t->handShown()) << "nothing before the level has loaded";
    level_->InvokeFinishedLoad();
    Frames(1);
    ASSERT_TRUE(t->startedAnimate);
    ASSERT_TRUE(t->handShown());
    EXPECT_FLOAT_EQ(t->s.Duration(false), 2.25f) << "1 s fade joined with the 2 s move, then 0.25 s";
    EXPECT_NEAR(HandAlpha(*t), 0.f, 0.05f) << "alpha 0 at once";

    // The library's default ease (OutQuad) shapes each part.
    Seconds(0.5f);
    // OutQuad is 1 - (1 - t)^2, so halfway through the 1 s fade the alpha is 1 - 0.25 = 0.75.
    EXPECT_NEAR(HandAlpha(*t), 0.75f, 0.05f);
    Seconds(1.4f);  // 1.9 s in: shown, the move all but over
    EXPECT_NEAR(HandAlpha(*t), 1.f, 0.001f);
    EXPECT_NEAR(HandAt(*t).y, -3.f, 0.02f);
    // 0.2 s into the fade out, four fifths of the way, OutQuad leaves an alpha of about 0.04.
    Seconds(0.3f);
    EXPECT_LT(HandAlpha(*t), 0.3f) << "the 0.25 s fade out";
    Seconds(0.1f);  // the loop started again from the start point
    // The second loop is 0.05 s old, so the hand has moved only about 0.1 down from -1. Had the
    // gesture not looped, it would still be near -3.
    EXPECT_GT(HandAt(*t).y, -1.2f);
    EXPECT_EQ(t->s.CompletedLoops(), 1);

    // Game time: a pause holds the hand where it is.
    engine::Time::SetTimeScale(0.f);
    const glm::vec2 held = HandAt(*t);
    Seconds(0.5f);
    EXPECT_EQ(HandAt(*t), held);
}

TEST_F(TutorialTest, PulsatingHidesWhileDraggingOrMovingAndReturnsAtRest) {
    struct Case {
        float speed;
        bool dragging;
        bool shown;
    };
    // A speed of exactly 0.5 still counts as rest and 0.51 does not. Dragging hides the hand even
    // when the ball stands still.
    const Case cases[] = {{0.f, false, true}, {0.5f, false, true}, {0.51f, false, false}, {0.f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "speed " << c.speed << (c.dragging ? ", dragging" : ""));
        Ball ball = SpawnBall();
        auto* t = MakeHandTutorial<TutorialPulsating>(ball);
        Frames(1);
        level_->InvokeFinishedLoad();
        Frames(1);
        ASSERT_TRUE(t->handShown());
        ball.body->SetVelocity({c.speed, 0.f});
        ball.movement->draggedMin = c.dragging;
        Frames(1);
        EXPECT_EQ(t->handShown(), c.shown);
        // The flag and the sequence have to follow the hand, or the gesture could not start again
        // once the ball rests.
        EXPECT_EQ(t->startedAnimate, c.shown);
        EXPECT_EQ(t->s.IsActive(), c.shown);
        if (!c.shown) {
            ball.body->SetVelocity({0.f, 0.f});
            ball.movement->draggedMin = false;
            Frames(1);
            EXPECT_TRUE(t->handShown()) << "at rest again, the gesture restarts";
        }
        // The win puts it away for good.
        level_->InvokePlayerWon();
        Frames(1);
        EXPECT_FALSE(t->handShown());
        EXPECT_FALSE(t->s.IsActive());
        Frames(1);
        EXPECT_FALSE(t->handShown()) << "no restart after the win";
        // Ball and tutorial go together, and a frame runs, so the level's events in the next case
        // reach only the new tutorial.
        engine::World::Get().Destroy(ball.rig);
        engine::World::Get().Destroy(&t->gameObject());
        Frames(1);
    }
}

// TutorialAccelerating is used because it also listens for the player's death and to the ball's
// onMove. The counts are compared with those taken before it existed, as the level and the ball
// may have listeners of their own.
TEST_F(TutorialTest, HandTutorialsDropTheirSubscriptionsWhenDestroyed) {
    Ball ball = SpawnBall();
    const std::size_t loadListeners = level_->finishedLoad.ListenerCount();
    const std::size_t wonListeners = level_->playerWon.ListenerCount();
    const std::size_t diedListeners = level_->playerDied.ListenerCount();
    const std::size_t moveListeners = ball.movement->onMove.ListenerCount();
    auto* t = MakeHandTutorial<TutorialAccelerating>(ball);
    Frames(1);
    EXPECT_EQ(level_->finishedLoad.ListenerCount(), loadListeners + 1);
    EXPECT_EQ(level_->playerDied.ListenerCount(), diedListeners + 1);
    EXPECT_EQ(ball.movement->onMove.ListenerCount(), moveListeners + 1);
    // Only the tutorial is destroyed. The level and the ball live on, and a listener left behind
    // on them would call into a dead object.
    engine::World::Get().Destroy(&t->gameObject());
    Frames(1);
    EXPECT_EQ(level_->finishedLoad.ListenerCount(), loadListeners);
    EXPECT_EQ(level_->playerWon.ListenerCount(), wonListeners);
    EXPECT_EQ(level_->playerDied.ListenerCount(), diedListeners);
    EXPECT_EQ(ball.movement->onMove.ListenerCount(), moveListeners) << "onMove included";
}

// Built by hand, since MakeHandTutorial would give it a player. Several frames run after each
// loss, so a message logged every frame would show up as a count above one.
TEST_F(TutorialTest, HandTutorialWithoutBallLogsOnceAndStaysInert) {
    engine::World& world = engine::World::Get();
    auto* t = world.CreateGameObject("Tutorial")->AddComponent<TutorialPulsating>();
    t->handObject = world.CreateGameObject("Hand");
    t->handRend = t->handObject->AddComponent<engine::SpriteRenderer>();
    Frames(1);
    level_->InvokeFinishedLoad();
    Frames(5);
    EXPECT_TRUE(t->inert());
    EXPECT_FALSE(t->startedAnimate);
    EXPECT_EQ(LogCount("has no ball"), 1);

    // A ball whose movement goes away later: one line, then nothing.
    Ball ball = SpawnBall();
    auto* u = MakeHandTutorial<TutorialPulsating>(ball);
    Frames(1);
    level_->InvokeFinishedLoad();
    Frames(1);
    // The gesture is already running here, so the tutorial has to notice the loss in its per-frame
    // work and not just at its start.
    world.Destroy(ball.rig);
    Frames(5);
    EXPECT_TRUE(u->inert());
    EXPECT_EQ(LogCount("lost its ball"), 1);
}

// The second-fling lesson: a ball moving through a zone around it.
class AcceleratingTest : public TutorialTest {
protected:
    // The zone and the second gesture's points are set before the first frame. The zone reaches 4
    // units either way from the ball, so a ball flying at 1 unit a second stays inside for the few
    // frames most tests need.
    void SetUp() override {
        TutorialTest::SetUp();
        ball = SpawnBall({0.f, 0.f});
        t = MakeHandTutorial<TutorialAccelerating>(ball);
        t->minPosition = {-4.f, -4.f};
        t->maxPosition = {4.f, 4.f};
        t->startPos2 = {1.f, 1.f};
        t->endPos2 = {2.f, 2.f};
        Frames(1);
        level_->InvokeFinishedLoad();
        Frames(1);
    }
    // The ball in flight (slowly, so it stays in the zone).
    void Fly() { ball.body->SetVelocity({0.f, 1.f}); }
    // Raises the event alone and does not move the ball, so a test calls Fly after it to put the
    // ball in flight.
    void Fling() { ball.movement->onMove.Invoke(); }
    // The two values belong together: the physics step is 0.02 times the scale, so 0.3 gives 0.006
    // and a pause gives 0. A step left at 0.02 would make physics coarse in slow motion.
    static void ExpectTime(float scale, float step) {
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scale);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), step);
    }

    Ball ball;
    TutorialAccelerating* t = nullptr;
};

// The flings add up over the steps. One slows time and shows the second gesture, two bring back
// normal time and hide the hand, and three slow it again, so it is a count of exactly two that
// ends the slow motion.
TEST_F(AcceleratingTest, SlowsInTheZoneUntilExactlyTheSecondFling) {
    EXPECT_TRUE(t->startedAnimate1) << "the first gesture loops while the ball rests";
    EXPECT_TRUE(t->sequenceFirst.IsActive());

    struct Step {
        int flings;  // onMove raised before this step
        float scale, step;
        bool secondGesture;
    };
    // Each fling: the movement's onMove, then the ball flying in the zone.
    const Step steps[] = {{1, 0.3f, 0.006f, true}, {1, 1.f, 0.02f, false}, {1, 0.3f, 0.006f, true}};
    int flings = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.flings; ++i) Fling();
        flings += s.flings;
        SCOPED_TRACE(::testing::Message() << flings << " flings");
        Fly();
        Frames(1);
        EXPECT_EQ(t->numMoves, flings);
        ExpectTime(s.scale, s.step);
        EXPECT_EQ(t->sequenceSecond.IsActive(), s.secondGesture);
        EXPECT_EQ(t->handShown(), s.secondGesture);
        if (s.secondGesture) {
            EXPECT_FALSE(t->sequenceFirst.IsActive());
        }
    }
}

// On game time the sequence would advance only 0.3 s in this second, and the hand would seem to
// crawl just when the player has to react.
TEST_F(AcceleratingTest, SecondGestureRunsOnRealTimeThroughTheSlowMotion) {
    Fling();
    Fly();
    Frames(1);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    const float before = t->sequenceSecond.Elapsed(false);
    Seconds(1.f);
    EXPECT_NEAR(t->sequenceSecond.Elapsed(false) - before, 1.f, 0.02f) << "a real second, not 0.3 s";
    EXPECT_NEAR(HandAlpha(*t), 1.f, 0.05f);
}

// Both limits are inclusive on both axes, corners too, and being outside on one axis is enough:
// (-4.001, 4) is out although its y lies on the border.
TEST_F(AcceleratingTest, BallOnTheZoneBorderCountsAsInside) {
    const glm::vec2 inside[] = {{-4.f, 0.f}, {4.f, 0.f}, {0.f, -4.f}, {0.f, 4.f}, {4.f, 4.f}, {-4.f, -4.f}};
    for (const glm::vec2& p : inside) EXPECT_TRUE(t->InZone(p)) << p.x << ", " << p.y;
    const glm::vec2 outside[] = {{4.001f, 0.f}, {0.f, -4.001f}, {-4.001f, 4.f}};
    for (const glm::vec2& p : outside) EXPECT_FALSE(t->InZone(p)) << p.x << ", " << p.y;
}

// No frame runs between the death and the checks, so the reset has to happen in the event itself.
TEST_F(AcceleratingTest, DeathMidLessonResetsTheCountAndTime) {
    Fling();
    Fly();
    Frames(1);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    level_->PlayerDied();
    EXPECT_EQ(t->numMoves, 0);
    ExpectTime(1.f, 0.02f);
}

// The ball is in the zone with one fling made, which would normally set 0.3 every frame. The three
// paused frames show that this does not overwrite the pause, and the slow motion returns once the
// level resumes.
TEST_F(AcceleratingTest, PausedLevelStaysPaused) {
    Fling();
    Fly();
    Frames(1);
    level_->PauseLevel();
    Frames(3);
    ExpectTime(0.f, 0.f);
    level_->ResumeLevel();
    Frames(1);
    ExpectTime(0.3f, 0.006f);
}

// The first checks come straight after the event. The two frames that follow show that the
// per-frame rules do not start a gesture again, though the ball is still flying in the zone.
TEST_F(AcceleratingTest, WinStopsBothGesturesAndHidesTheHand) {
    Fling();
    Fly();
    Frames(1);
    ASSERT_TRUE(t->sequenceSecond.IsActive());
    level_->InvokePlayerWon();
    EXPECT_FALSE(t->sequenceFirst.IsActive());
    EXPECT_FALSE(t->sequenceSecond.IsActive());
    EXPECT_FALSE(t->handShown());
    Frames(2);
    EXPECT_FALSE(t->handShown());
}

// The hint pulses.
class HintTest : public TutorialTest {
protected:
    engine::CanvasGroup* MakeGroup(const char* name) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        return go->AddComponent<engine::CanvasGroup>();
    }
};

// The text fades in to 0.5 within half a second, then swings between 0.5 and 0.9, one second each
// way. The samples at 1.5, 2.5 and 3.5 s therefore hit a peak, a low and a peak again.
TEST_F(HintTest, MovesTextFadesInPulsesAndFadesOutOnTheWin) {
    engine::CanvasGroup* text = MakeGroup("MovesText");
    auto* moves = engine::World::Get().CreateGameObject("Tutorial")->AddComponent<TutorialMoves>();
    moves->textMoves = text;
    Frames(1);
    EXPECT_FLOAT_EQ(text->alpha, 0.f);
    level_->InvokeFinishedLoad();
    Seconds(0.5f);
    EXPECT_NEAR(text->alpha, 0.5f, 0.01f);
    Seconds(1.f);
    EXPECT_NEAR(text->alpha, 0.9f, 0.02f) << "the pulse's peak a second after the fade-in";
    Seconds(1.f);
    EXPECT_NEAR(text->alpha, 0.5f, 0.02f);
    Seconds(1.f);
    EXPECT_NEAR(text->alpha, 0.9f, 0.02f) << "and again";

    level_->InvokePlayerWon();
    EXPECT_FALSE(moves->pulse().running());
    Seconds(0.25f);
    // Halfway through the 0.5 s fade out, OutQuad leaves a quarter of the 0.9 the text had: 0.225.
    EXPECT_NEAR(text->alpha, 0.225f, 0.05f) << "from the peak, three quarters of the way (OutQuad)";
    Seconds(0.25f);
    EXPECT_NEAR(text->alpha, 0.f, 0.01f);
    Seconds(2.f);
    EXPECT_NEAR(text->alpha, 0.f, 0.01f);
}

// The end comes at 0.25 s, halfway through the fade in. The pulse would follow at 0.5 s, so the
// two seconds waited are long enough to see it if the fade still started it. StartedEnd is raised
// here, which has to end the hint just as the win does.
TEST_F(HintTest, WinDuringTheFadeInStartsNoPulse) {
    engine::CanvasGroup* text = MakeGroup("MovesText");
    auto* moves = engine::World::Get().CreateGameObject("Tutorial")->AddComponent<TutorialMoves>();
    moves->textMoves = text;
    Frames(1);
    level_->InvokeFinishedLoad();
    Seconds(0.25f);
    level_->InvokeStartedEnd();
    Seconds(2.f);
    EXPECT_FALSE(moves->pulse().running());
    EXPECT_NEAR(text->alpha, 0.f, 0.01f);
}

// The object is inactive while its components are added, so nothing starts before the group is
// assigned. The alpha is read right after SetActive with no frame between, so showing and hiding
// have to act at once.
TEST_F(HintTest, UnlockPulseStartsWhenShownAndStopsWhenHidden) {
    engine::GameObject* hint = engine::World::Get().CreateGameObject("UnlockHint");
    hint->SetActive(false);
    engine::CanvasGroup* group = hint->AddComponent<engine::CanvasGroup>();
    auto* unlock = hint->AddComponent<TutorialUnlock>();
    unlock->canvasGrp = group;
    // Set to full so that the 0 expected after showing cannot be a value left over.
    group->alpha = 1.f;
    hint->SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.f) << "each showing starts from nothing";
    Seconds(1.5f);
    EXPECT_NEAR(group->alpha, 0.9f, 0.02f);
    EXPECT_TRUE(unlock->pulse().pulse().IsActive());
    hint->SetActive(false);
    EXPECT_FALSE(unlock->pulse().running());
    // Hiding leaves the alpha where the pulse had it, near 0.9. It must not drift while hidden,
    // and the next showing has to put it back to 0.
    const float held = group->alpha;
    Seconds(1.f);
    EXPECT_FLOAT_EQ(group->alpha, held);
    hint->SetActive(true);
    EXPECT_FLOAT_EQ(group->alpha, 0.f);
    EXPECT_TRUE(unlock->pulse().running());
}

}  // namespace
}  // namespace ui_test
