/*
 * Checks single tweens from creation to their end, with the test code in charge of time. A tween
 * made by FloatTo or Tween::To does nothing until an update reaches it, then captures its start
 * value, writes through its setter and fires its callbacks. Handles are used to pause, restart,
 * kill and query it, and must turn harmless once it is gone. The tests also cover loops, callbacks
 * that change the set of running tweens, exceptions, invalid input, destroyed targets and the end
 * of a session.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/SessionState.h"
#include "engine/tween/Tween.h"
#include "tests/engine/tween/TweenTestSupport.h"
#include "tests/support/EngineTest.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::Tween;
using engine::TweenHandle;
using engine::Tweens;

using TweenBasics = TweenFixture;

// Halfway from 5 to 10. A start captured at creation would have been 0 and given 5.
TEST_F(TweenBasics, StartValueIsCapturedAtTheFirstRunNotAtCreation) {
    float v = 0.f;
    FloatTo(v, 10.f, 1.f).SetEase(Ease::Linear);
    v = 5.f;  // moved after creation, before any update
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 7.5f);
}

TEST_F(TweenBasics, DelayedTweenCapturesWhenTheDelayRunsOut) {
    float v = 0.f;
    int updates = 0;
    // OnUpdate must stay silent while the delay runs, so the two steps below produce a single
    // call.
    FloatTo(v, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(1.f).OnUpdate([&] { ++updates; });
    Step(0.5f);
    EXPECT_EQ(v, 0.f);
    EXPECT_EQ(updates, 0);
    v = 2.f;      // still in the delay: this is where the tween must start
    // Time left over from the delay is not lost: 0.5 + 0.75 - 1 leaves 0.25 s of play in the same
    // update that captures the start.
    Step(0.75f);  // 0.25 s past the delay already plays
    EXPECT_FLOAT_EQ(v, 2.f + 8.f * 0.25f);
    EXPECT_EQ(updates, 1);
}

// Halfway, OutQuad gives 1 - 0.5 * 0.5 = 0.75. Tests that need plain proportions therefore set a
// linear ease.
TEST_F(TweenBasics, DefaultEaseIsOutQuad) {
    float v = 0.f;
    FloatTo(v, 1.f, 1.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 0.75f);
}

// The elastic ease swings around its target, and the exact comparison demands the end value itself
// rather than a computed value near it. OnKill also fires for a tween that ends by completing.
TEST_F(TweenBasics, CompletesExactlyOnItsEndValueThenGoesInactive) {
    float v = 0.f;
    int completes = 0, kills = 0;
    TweenHandle h =
        FloatTo(v, 0.3f, 0.1f).SetEase(Ease::InOutElastic).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    // Six frames come to 0.1 s only up to rounding, so a seventh makes sure the end is passed.
    Step(kFrame, 7);  // 0.1167 s
    EXPECT_EQ(v, 0.3f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::Count(), 0u);
}

TEST_F(TweenBasics, KillByIdStopsMidwayWithoutCompleting) {
    float a = 0.f, b = 0.f, c = 0.f;
    int completes = 0, kills = 0;
    FloatTo(a, 1.f, 1.f).SetEase(Ease::Linear).SetId("Ztween_Resize").OnComplete([&] { ++completes; }).OnKill([&] {
        ++kills;
    });
    FloatTo(b, 1.f, 1.f).SetEase(Ease::Linear).SetId("Ztween_Resize").OnComplete([&] { ++completes; });
    TweenHandle other = FloatTo(c, 1.f, 1.f).SetEase(Ease::Linear).SetId("Ztween_Slide");
    Step(0.5f);
    EXPECT_TRUE(Tweens::IsTweening("Ztween_Resize"));

    // Both tweens are counted, but only one has an OnKill. The id stops matching at once, without
    // an update in between.
    EXPECT_EQ(Tweens::Kill("Ztween_Resize"), 2);
    EXPECT_FALSE(Tweens::IsTweening("Ztween_Resize"));
    EXPECT_EQ(Tweens::Count(), 1u);
    Step(1.f);
    EXPECT_FLOAT_EQ(a, 0.5f);  // left where it stood
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(c, 1.f);  // another id runs on
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(Tweens::Kill("Ztween_Resize"), 0);
}

TEST_F(TweenBasics, KillWithCompleteJumpsToTheEnd) {
    float v = 0.f, delayed = 4.f;
    int completes = 0, kills = 0;
    TweenHandle h = FloatTo(v, 8.f, 1.f).OnComplete([&] { ++completes; }).OnKill([&] { ++kills; });
    FloatTo(delayed, 9.f, 1.f).SetDelay(5.f).SetId("late");
    Step(0.25f);
    // The jump happens inside the call: the value, OnComplete and OnKill are all checked without
    // another step.
    h.Kill(true);
    EXPECT_EQ(v, 8.f);
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(kills, 1);
    EXPECT_FALSE(h.IsActive());
    h.Kill(true);  // a dead handle ignores every call
    EXPECT_EQ(completes, 1);

    // Still in its delay: it captures and lands on its end all the same.
    EXPECT_EQ(Tweens::Kill("late", true), 1);
    EXPECT_EQ(delayed, 9.f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    // A multiple of 1/8 s, to match the frames used in the loop that plays it.
    float time;  // seconds played
    float expected;
    // Whether the handle is still alive after that time.
    bool active;
};

TEST_F(TweenBasics, LoopsRestartOrYoyo) {
    // Yoyo plays every second cycle backwards. At 1.25 it is a quarter of the way back, 0.75; two
    // cycles finish at the start and three at the end. At 11.25 eleven cycles are done and the
    // twelfth runs backwards, again 0.75.
    const LoopCase cases[] = {
        {"restart, in the second cycle", 2, LoopType::Restart, 1.25f, 0.25f, true},
        {"restart, finished", 2, LoopType::Restart, 2.5f, 1.f, false},
        {"yoyo, coming back", 2, LoopType::Yoyo, 1.25f, 0.75f, true},
        {"yoyo, finished back at the start", 2, LoopType::Yoyo, 2.5f, 0.f, false},
        {"yoyo three, ends at the end", 3, LoopType::Yoyo, 3.5f, 1.f, false},
        {"endless restart", -1, LoopType::Restart, 10.25f, 0.25f, true},
        {"endless yoyo", -1, LoopType::Yoyo, 11.25f, 0.75f, true},
        {"zero loops play once", 0, LoopType::Restart, 1.5f, 1.f, false},
    };
    for (const LoopCase& c : cases) {
        // Some cases leave an endless tween behind that writes to a variable of its own loop pass,
        // so each case begins afresh before anything is stepped.
        enginetest::StartCaseAfresh();
        float v = 0.f;
        TweenHandle h = FloatTo(v, 1.f, 1.f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
        // Frames of 1/8 s land exactly on the times above.
        for (float t = 0.f; t < c.time - 1e-4f; t += 0.125f) Step(0.125f);
        EXPECT_NEAR(v, c.expected, 1e-5f) << c.name;
        EXPECT_EQ(h.IsActive(), c.active) << c.name;
    }
}

// 1.05 s holds ten cycles of 0.1 s and half of another, all passed in one update. The tolerance is
// there because 0.1 has no exact binary form.
TEST_F(TweenBasics, LongFrameSkipsWholeCyclesInsteadOfLagging) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 1.f, 0.1f).SetEase(Ease::Linear).SetLoops(-1);
    Step(1.05f);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
    EXPECT_EQ(h.CompletedLoops(), 10);
}

TEST_F(TweenBasics, PauseHoldsAndPlayGoesOn) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 1.f, 1.f).SetEase(Ease::Linear);
    Step(0.25f);
    h.Pause();
    EXPECT_TRUE(h.IsActive());
    EXPECT_FALSE(h.IsPlaying());
    EXPECT_FALSE(Tweens::IsTweening("", true));
    // Paused time is not made up later: after Play a further 0.25 s brings the value just to 0.5.
    Step(5.f);
    EXPECT_FLOAT_EQ(v, 0.25f);
    h.Play();
    EXPECT_TRUE(h.IsPlaying());
    Step(0.25f);
    EXPECT_FLOAT_EQ(v, 0.5f);
}

// The start is taken after Play, at 6, so half of the remaining way gives 8.
TEST_F(TweenBasics, PausedTweenCapturesOnlyOncePlayed) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 10.f, 1.f).SetEase(Ease::Linear).Pause();
    Step(0.5f);
    v = 6.f;
    h.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 8.f);
}

TEST_F(TweenBasics, RestartRewindsToTheCapturedStart) {
    float v = 0.f;
    int completes = 0;
    TweenHandle h = FloatTo(v, 10.f, 1.f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete([&] { ++completes; });
    Step(1.f);
    EXPECT_FLOAT_EQ(v, 5.f);
    v = 100.f;
    // Writes the captured start at once, before any update, and ignores the 100 put there in
    // between. The captured value is kept rather than taken anew.
    h.Restart();
    EXPECT_EQ(v, 0.f);  // back to the start captured at the first run
    Step(0.5f);         // the delay runs again
    EXPECT_EQ(v, 0.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 5.f);
    // With false the delay is skipped: 0.5 s give 5 straight away, where the first restart needed
    // a full second.
    h.Restart(false);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 5.f);
    // Only this last run reaches the end; the two abandoned ones must not count as completed.
    Step(0.5f);
    EXPECT_EQ(completes, 1);
}

// Without a duration, elapsed time can't say how many cycles have passed, so an endless tween does
// one per update. With yoyo the value alternates 1, 0, 1.
TEST_F(TweenBasics, ZeroDurationEndlessLoopRunsOneCyclePerUpdate) {
    float v = 0.f;
    int updates = 0;
    TweenHandle h = FloatTo(v, 1.f, 0.f).SetLoops(-1, LoopType::Yoyo).OnUpdate([&] { ++updates; });
    Step(1.f);
    EXPECT_EQ(v, 1.f);
    Step(1.f);
    EXPECT_EQ(v, 0.f);  // the yoyo cycle back
    Step(1.f);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(h.CompletedLoops(), 3);
    EXPECT_TRUE(h.IsActive());

    // A finite one completes at its first update.
    float w = 0.f;
    int completes = 0;
    TweenHandle once = FloatTo(w, 2.f, 0.f).SetLoops(5).OnComplete([&] { ++completes; });
    // No time passes, yet all five loops end in this one update and OnComplete fires once.
    Step(0.f);
    EXPECT_EQ(w, 2.f);
    EXPECT_EQ(completes, 1);
    EXPECT_FALSE(once.IsActive());
}

TEST_F(TweenBasics, CallbacksMayKillAndCreateTweens) {
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    // Declared before the callbacks that capture them by reference; they are filled in later,
    // before or during the update.
    TweenHandle hb, hc;
    int bCompletes = 0, aCompletes = 0;
    // a kills b from its OnUpdate, completes itself from its OnComplete,
    // and starts c, which must first run in the next update.
    TweenHandle ha = FloatTo(a, 1.f, 0.5f).OnComplete([&] {
        ++aCompletes;
        hc = FloatTo(c, 1.f, 0.5f).SetEase(Ease::Linear);
    });
    // Set in a separate statement because the callback uses the tween's own handle, which has to
    // exist first.
    ha.OnUpdate([&] {
        hb.Kill();
        ha.Kill(true);  // completing from inside its own update fires OnComplete once
    });
    hb = FloatTo(b, 1.f, 0.5f).OnComplete([&] { ++bCompletes; });
    // d kills everything, itself included, when it dies.
    FloatTo(d, 1.f, 0.1f).OnKill([] { Tweens::KillAll(); });

    // The tweens run in the order they were made: a, b, d. The step equals d's full duration, so d
    // completes and its OnKill clears everything while the update is still under way.
    Step(0.1f);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(aCompletes, 1);
    EXPECT_FALSE(hb.IsActive());
    EXPECT_EQ(bCompletes, 0);
    EXPECT_EQ(b, 0.f);  // killed before its first run
    // c was created during the update, after a's OnComplete; d's OnKill
    // (later in the same update) killed it before it ever ran.
    EXPECT_FALSE(hc.IsActive());
    EXPECT_EQ(c, 0.f);
    EXPECT_EQ(Tweens::Count(), 0u);
    // One more update over what the kills left behind, to show that it copes with an emptied list.
    Step(0.1f);
}

TEST_F(TweenBasics, TweenCreatedInACallbackRunsFromTheNextUpdate) {
    float a = 0.f, c = 0.f;
    TweenHandle hc;
    FloatTo(a, 1.f, 0.1f).OnComplete([&] { hc = FloatTo(c, 1.f, 1.f).SetEase(Ease::Linear); });
    Step(0.1f);
    EXPECT_TRUE(hc.IsActive());
    EXPECT_EQ(c, 0.f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(c, 0.5f);
}

TEST_F(TweenBasics, ThrowingCallbackIsLoggedAndRemovesOnlyItsTween) {
    engine::Log::SetEcho(false);
    float a = 0.f, b = 0.f;
    int kills = 0;
    // The throwing tween is dropped without its OnKill. The second step shows that updates go on
    // and that its neighbour has lost no time.
    TweenHandle bad =
        FloatTo(a, 1.f, 1.f).SetId("bad").OnUpdate([] { throw std::runtime_error("boom"); }).OnKill([&] { ++kills; });
    FloatTo(b, 1.f, 1.f).SetEase(Ease::Linear);
    Step(0.25f);
    Step(0.25f);
    engine::Log::SetEcho(true);
    EXPECT_FALSE(bad.IsActive());
    EXPECT_EQ(kills, 0);
    EXPECT_TRUE(engine::Log::Contains("Exception in the OnUpdate of a tween \"bad\": boom"));
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenBasics, DeadHandleStaysDeadWhenItsSlotIsReused) {
    float a = 0.f, b = 0.f;
    TweenHandle old = FloatTo(a, 1.f, 0.1f);
    Step(0.2f);  // completes, and the slot is freed
    TweenHandle fresh = FloatTo(b, 1.f, 1.f);
    // The same slot is a precondition here: a slot number alone doesn't identify a tween, so the
    // handle needs more than that to know its own is gone.
    EXPECT_EQ(old.Key().slot, fresh.Key().slot);
    EXPECT_FALSE(old.IsActive());
    old.Kill();
    // None of these may reach the new tenant: three loops would make its duration 3, and the pause
    // would stop it.
    old.SetEase(Ease::Linear).SetLoops(3).Pause();
    EXPECT_TRUE(fresh.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    EXPECT_EQ(fresh.Duration(), 1.f);
}

TEST_F(TweenBasics, DurationAndElapsed) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 1.f, 0.5f).SetLoops(3).SetDelay(1.f);
    // The delay is left out: three cycles of 0.5 s.
    EXPECT_FLOAT_EQ(h.Duration(), 1.5f);
    EXPECT_FLOAT_EQ(h.Duration(false), 0.5f);
    Step(1.75f);
    // 1.75 s less the 1 s delay. Without loops the finished first cycle is taken off too, leaving
    // 0.25.
    EXPECT_FLOAT_EQ(h.Elapsed(), 0.75f);
    EXPECT_FLOAT_EQ(h.Elapsed(false), 0.25f);
    h.SetLoops(-1);
    EXPECT_EQ(h.Duration(), std::numeric_limits<float>::infinity());
    // A null handle answers 0 instead of failing.
    EXPECT_EQ(TweenHandle().Duration(), 0.f);
}

TEST_F(TweenBasics, GenericTweenCarriesEveryValueKind) {
    glm::vec2 v2(0.f);
    glm::vec3 v3(0.f);
    glm::vec4 v4(0.f);
    engine::Color col(0.f, 0.f, 0.f, 1.f);
    // The real part comes first, so this is the identity rotation.
    glm::quat q(1.f, 0.f, 0.f, 0.f);
    Tween::To<glm::vec2>([&] { return v2; }, [&](glm::vec2 x) { v2 = x; }, {2.f, -2.f}, 1.f).SetEase(Ease::Linear);
    Tween::To<glm::vec3>([&] { return v3; }, [&](glm::vec3 x) { v3 = x; }, {1.f, 2.f, 3.f}, 1.f).SetEase(Ease::Linear);
    Tween::To<glm::vec4>([&] { return v4; }, [&](glm::vec4 x) { v4 = x; }, glm::vec4(4.f), 1.f).SetEase(Ease::Linear);
    Tween::To<engine::Color>([&] { return col; }, [&](engine::Color x) { col = x; }, col.WithAlpha(0.f), 1.f)
        .SetEase(Ease::Linear);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1));
    Tween::To<glm::quat>([&] { return q; }, [&](glm::quat x) { q = x; }, quarter, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v2.x, 1.f);
    EXPECT_FLOAT_EQ(v2.y, -1.f);
    EXPECT_FLOAT_EQ(v3.z, 1.5f);
    EXPECT_FLOAT_EQ(v4.w, 2.f);
    EXPECT_FLOAT_EQ(col.a, 0.5f);
    EXPECT_EQ(col.r, 0.f);
    // Half of the quarter turn, measured as an angle because the single components don't change
    // evenly.
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.f, 1e-3f);
}

TEST_F(TweenBasics, LambdasNeedNoExplicitValueType) {
    float v = 0.f;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 2.f, 1.f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_FLOAT_EQ(v, 1.f);
}

TEST_F(TweenBasics, BadInputIsReportedNotCrashed) {
    engine::Log::SetEcho(false);
    // Without a getter there is no start to capture, so no tween is made and the handle is null.
    TweenHandle none = Tween::To<float>(
        nullptr, [](float) {}, 1.f, 1.f);
    EXPECT_TRUE(none.IsNull());
    EXPECT_TRUE(engine::Log::Contains("Tween::To needs both a getter and a setter"));

    float v = 0.f;
    // The negative duration and the delay that is not a number both become 0. The tween is still
    // made and lands on its end at the first update.
    TweenHandle h = FloatTo(v, 3.f, -2.f).SetDelay(std::nanf(""));
    EXPECT_TRUE(engine::Log::Contains("is not a valid time; using 0"));
    engine::Log::SetEcho(true);
    EXPECT_EQ(h.Duration(), 0.f);
    Step(kFrame);
    EXPECT_EQ(v, 3.f);
    EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenBasics, TargetDestroyedKillsTheTweenQuietly) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("fader");
    float v = 0.f;
    int setterCalls = 0, callbacks = 0;
    TweenHandle h = Tween::To<float>([&] { return v; },
                                     [&](float x) {
                                         v = x;
                                         ++setterCalls;
                                     },
                                     1.f, 1.f)
                        .SetTarget(*go)
                        .OnComplete([&] { ++callbacks; })
                        .OnKill([&] { ++callbacks; })
                        .OnUpdate([&] { ++callbacks; });
    // One update while the target lives, so the setter and OnUpdate have each run once. Those
    // counts must not change after the object is destroyed.
    Step(0.25f);
    const float where = v;
    const int before = callbacks;
    engine::World::Get().Destroy(go);
    Step(0.25f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(v, where);
    EXPECT_EQ(setterCalls, 1);
    EXPECT_EQ(callbacks, before);
    // A complete-kill of a tween whose target is gone writes nothing either.
    engine::GameObject* other = engine::World::Get().CreateGameObject("other");
    // Never updated before its target goes, so a completing kill would have to write 5 here if it
    // didn't look at the target first.
    TweenHandle h2 = FloatTo(v, 5.f, 1.f).SetTarget(*other);
    engine::World::Get().Destroy(other);
    h2.Kill(true);
    EXPECT_EQ(v, where);
}

TEST_F(TweenBasics, KillTargetKillsOnlyThatObjectsTweens) {
    engine::GameObject* a = engine::World::Get().CreateGameObject("a");
    engine::GameObject* b = engine::World::Get().CreateGameObject("b");
    float x = 0.f, y = 0.f;
    FloatTo(x, 1.f, 1.f).SetTarget(*a);
    FloatTo(x, 1.f, 1.f).SetTarget(*a);
    TweenHandle keep = FloatTo(y, 1.f, 1.f).SetTarget(*b);
    // Found by the object's id. Both of its tweens count, although they animate the same variable.
    EXPECT_EQ(Tweens::KillTarget(a->Id()), 2);
    EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenBasics, ASessionsEndDropsItsTweensWithoutCallbacksAndItsHandlesStayDead) {
    float v = 0.f;
    int callbacks = 0;
    TweenHandle h;
    {
        // Tweens made inside this scope belong to its session and go when the block ends, with
        // neither OnKill nor OnComplete.
        engine::SessionState::Scope earlier;
        h = FloatTo(v, 1.f, 1.f).OnKill([&] { ++callbacks; }).OnComplete([&] { ++callbacks; });
        ASSERT_TRUE(h.IsActive());
    }
    // Back in this session, whose pool has the same first slot free: the old
    // handle must not find this session's tween there.
    EXPECT_FALSE(h.IsActive());
    EXPECT_EQ(Tweens::Count(), 0u);
    EXPECT_EQ(callbacks, 0);
    // Probably the critical moment for the old handle: a tween of this session now exists, and the
    // handle must still report its own as gone.
    TweenHandle next = FloatTo(v, 1.f, 1.f);
    EXPECT_FALSE(h.IsActive());
    EXPECT_TRUE(next.IsActive());
}

TEST_F(TweenBasics, UpdateFromInsideACallbackIsRefused) {
    engine::Log::SetEcho(false);
    float v = 0.f;
    int updates = 0;
    FloatTo(v, 1.f, 1.f).SetEase(Ease::Linear).OnUpdate([&] {
        ++updates;
        // If this ran, it would advance the tween by a whole second from inside its own update and
        // call this callback again. It is ignored with a log message, so only the outer 0.25 s
        // count.
        Tweens::Update(1.f, 1.f);
    });
    Step(0.25f);
    engine::Log::SetEcho(true);
    EXPECT_EQ(updates, 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    EXPECT_EQ(Tweens::Count(), 1u);
    EXPECT_TRUE(engine::Log::Contains("Tweens::Update ignored"));
}

}  // namespace
}  // namespace tweentest
