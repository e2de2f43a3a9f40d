// The animator's state machine: triggers and transitions, events, blends,
// speeds, the active flag and the frame loop's clocks.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/engine/anim/AnimatorTestSupport.h"
#include "tests/support/EngineTest.h"

namespace animtest {

// Receives animation events.
class AnimEventProbe : public engine::Component {
    ZARNEL_COMPONENT(AnimEventProbe)
public:
    void Hit() { ++hits; }
    void Add(int amount) { total += amount; }
    // Runs inside the animator's own Advance, as an event, and switches state from there. It needs
    // an Animator on the same object as the probe.
    void JumpHome() {
        ++hits;
        GetComponent<engine::Animator>()->Play("Home");
    }
    // Hit and JumpHome share this count, so a Hit that follows a JumpHome in one pass would show
    // up as 2.
    int hits = 0;
    int total = 0;
};
// Events in a clip find their target through these strings: "component" must match the registered
// type name and "method" one of the names bound here. A method left out of this list cannot be
// called from JSON.
ZARNEL_REGISTER(AnimEventProbe, "AnimEventProbe") {
    b.Method("Hit", &AnimEventProbe::Hit)
        .Method("Add", &AnimEventProbe::Add)
        .Method("JumpHome", &AnimEventProbe::JumpHome);
}

namespace {

// Hidden -> Shown on "open" from anywhere; Shown -> Hidden on "close" once
// Shown has played whole. Shown moves x from 0 to 10 over 1 s.
const char* kMenu = R"({
  "triggers": ["open", "close"],
  "defaultState": "Hidden",
  "states": [
    {"name": "Hidden", "clip": {"length": 1, "curves": [{"property": "localPosition.x", "keys": [[0, 0]]}]}},
    {"name": "Shown", "clip": {"curves": [{"property": "localPosition.x", "keys": [[0, 0], [1, 10]]}]}}
  ],
  "transitions": [
    {"to": "Shown", "trigger": "open"},
    {"from": "Shown", "to": "Hidden", "trigger": "close", "exitTime": 1}
  ]})";

using AnimatorStates = AnimatorFixture;

// The step that takes the transition leaves Shown at time 0, which is why the next 0.25 s gives a
// normalized time of exactly 0.25 and x = 10 * 0.25 = 2.5. Had the trigger survived, the any-state
// transition would have entered Shown again and put the clock back.
TEST_F(AnimatorStates, AnyStateTriggerTakesItsTransitionOnceAndIsConsumed) {
    engine::Animator& a = MakeAnimator(kMenu);
    a.Advance(0.1f);
    EXPECT_EQ(a.currentStateName(), "Hidden");
    a.SetTrigger("open");
    a.Advance(0.1f);
    EXPECT_EQ(a.currentStateName(), "Shown");
    EXPECT_FALSE(a.IsTriggerSet("open"));
    a.Advance(0.25f);
    // Not restarted by the any-state transition: the trigger was used up.
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(root->transform().localPosition().x, 2.5f);
}

TEST_F(AnimatorStates, FromStateTriggerWaitsForExitTimeAndOnlyLeavesItsState) {
    engine::Animator& a = MakeAnimator(kMenu);
    a.SetTrigger("close");
    a.Advance(0.5f);
    // "close" leads only out of Shown: it stays set while Hidden plays.
    EXPECT_EQ(a.currentStateName(), "Hidden");
    EXPECT_TRUE(a.IsTriggerSet("close"));
    // Cleared so that the close set during Hidden is not still waiting when Shown begins.
    a.ResetTrigger("close");
    a.SetTrigger("open");
    // A step of zero seconds is enough to take a transition, and it leaves Shown at exactly 0 for
    // the sums that follow.
    a.Advance(0.f);
    a.SetTrigger("close");
    a.Advance(0.5f);
    EXPECT_EQ(a.currentStateName(), "Shown") << "the exit time (1) is not reached at 0.5";
    // 0.5 + 0.49 = 0.99, just short of the exit time. The next 0.02 makes 1.01, and the transition
    // is taken in that same step because the time moves before the exit time is checked.
    a.Advance(0.49f);
    EXPECT_EQ(a.currentStateName(), "Shown");
    a.Advance(0.02f);
    EXPECT_EQ(a.currentStateName(), "Hidden");
    EXPECT_FALSE(a.IsTriggerSet("close"));
}

// An exit time on a looping state is a point in each loop, not a threshold that stays passed. The
// first loop went by 0.5 before the trigger was set, so at 1.4 the state must still wait; the step
// to 1.6 crosses 1.5 and leaves.
TEST_F(AnimatorStates, LoopingExitTimeComesRoundEachLoop) {
    engine::Animator& a = MakeAnimator(R"({
      "triggers": ["stop"],
      "states": [{"name": "Spin", "loop": true, "clip": {"length": 1, "curves": [{"property": "localEulerAngles.z", "keys": [[0, 0], [1, 360]]}]}},
                 {"name": "Still"}],
      "transitions": [{"from": "Spin", "to": "Still", "trigger": "stop", "exitTime": 0.5}]})");
    a.Advance(1.2f);  // second loop, at 0.2 of it
    a.SetTrigger("stop");
    a.Advance(0.2f);
    EXPECT_EQ(a.currentStateName(), "Spin");
    a.Advance(0.2f);  // 0.6 of the second loop
    EXPECT_EQ(a.currentStateName(), "Still");
}

TEST_F(AnimatorStates, CrossFadeBlendsOverAFractionOfTheTargetLength) {
    engine::Animator& a = MakeAnimator(R"({
      "states": [{"name": "A", "clip": {"length": 2, "curves": [{"property": "localPosition.y", "keys": [[0, 0]]}]}},
                 {"name": "B", "clip": {"length": 2, "curves": [{"property": "localPosition.y", "keys": [[0, 8]]},
                                                                 {"property": "localScale.x", "keys": [[0, 3]]}]}}]})");
    root->transform().SetLocalScale({1.f, 1.f, 1.f});
    // Enters A and poses the object before the fade, so the fade has a running state to start
    // from.
    a.Advance(0.f);
    a.CrossFade("B", 0.25f);  // a quarter of B's 2 s: 0.5 s
    // 0.125 s of a 0.5 s fade is a weight of 0.25: y = 0 + 8 * 0.25 = 2, and the scale is 1 + (3 -
    // 1) * 0.25 = 1.5. After a further 0.25 s the weight is 0.75 and y is 6.
    a.Advance(0.125f);
    EXPECT_TRUE(a.isInTransition());
    EXPECT_NEAR(root->transform().localPosition().y, 2.f, 1e-5f);
    // A does not animate the scale: it blends from where it stood (1).
    EXPECT_NEAR(root->transform().localScale().x, 1.5f, 1e-5f);
    a.Advance(0.25f);
    EXPECT_NEAR(root->transform().localPosition().y, 6.f, 1e-5f);
    // The three steps add up to the full 0.5 s, so the fade ends here and B alone sets the pose.
    a.Advance(0.125f);
    EXPECT_FALSE(a.isInTransition());
    EXPECT_NEAR(root->transform().localPosition().y, 8.f, 1e-5f);
    EXPECT_NEAR(root->transform().localScale().x, 3.f, 1e-5f);
    EXPECT_EQ(a.currentStateName(), "B");
}

// One second over a 2 s clip gives 1 * animator speed * state speed / 2, so 2 x 0.5 gives 0.5. A
// negative animator speed holds the state at its start and does not play it backwards.
TEST_F(AnimatorStates, PlaybackSpeedTimesStateSpeed) {
    struct Row {
        float animatorSpeed, stateSpeed, expectedNormalized;
    };
    const Row rows[] = {{1.f, 1.f, 0.5f}, {2.f, 1.f, 1.f}, {2.f, 0.5f, 0.5f}, {0.f, 1.f, 0.f}, {-1.f, 1.f, 0.f}};
    for (const Row& r : rows) {
        // Every row builds its own animator, so what the row before left behind has to go first.
        enginetest::StartCaseAfresh();
        engine::Animator& a = MakeAnimator(
            R"({"states": [{"name": "S", "speed": )" + std::to_string(r.stateSpeed) +
            R"(, "clip": {"length": 2, "curves": [{"property": "localPosition.x", "keys": [[0, 0], [2, 2]]}]}}]})");
        a.speed = r.animatorSpeed;
        a.Advance(1.f);
        EXPECT_FLOAT_EQ(a.normalizedTime(), r.expectedNormalized)
            << "speed " << r.animatorSpeed << " x " << r.stateSpeed;
        // The curve's value equals its time in seconds, so x is the normalized time multiplied by
        // the 2 s length.
        EXPECT_FLOAT_EQ(root->transform().localPosition().x, 2.f * r.expectedNormalized);
    }
}

TEST_F(AnimatorStates, ActiveFlagCurveSwitchesAChildAndTakesTheIncomingValueAtOnceInAFade) {
    engine::Animator& a = MakeAnimator(R"({
      "states": [{"name": "Open", "clip": {"curves": [{"path": "Panel/Title", "property": "active", "keys": [[0, 0], [0.5, 1]]}]}},
                 {"name": "Closed", "clip": {"length": 1, "curves": [{"path": "Panel/Title", "property": "active", "keys": [[0, 0]]}]}}]})");
    engine::GameObject* panel = Child("Panel");
    engine::GameObject* title = engine::World::Get().CreateGameObject("Title", &panel->transform());
    a.Rebind();  // the children came after the controller was bound
    // The flag's keys are at 0 and 0.5 and it never blends, so at 0.25 the title is still off. The
    // next step reaches 0.55, past the last key, and the value 1 holds.
    a.Advance(0.25f);
    EXPECT_FALSE(title->activeSelf());
    a.Advance(0.3f);
    EXPECT_TRUE(title->activeSelf());
    a.CrossFade("Closed", 0.5f);
    // Only 0.01 s into a 0.5 s fade, a weight of 2%, and the title already has Closed's value: a
    // flag cannot be partly on, so the incoming state wins from the first step.
    a.Advance(0.01f);
    EXPECT_FALSE(title->activeSelf());
}

// ---- events ----

struct EventRow {
    const char* name;
    bool loop;
    float step;  // seconds per update
    int updates;
    int expectedHits;
};

TEST_F(AnimatorStates, EventFiresOncePerPassOfItsTime) {
    const EventRow rows[] = {
        {"one-shot, stepping over it", false, 0.1f, 30, 1},
        {"one-shot, landing on it", false, 0.25f, 12, 1},
        {"looping, three passes", true, 0.25f, 10, 3},  // 2.5 s: at 0.5, 1.5, 2.5
        {"looping, one update over two loops", true, 2.f, 1, 2},
    };
    for (const EventRow& r : rows) {
        enginetest::StartCaseAfresh();
        engine::Animator& a = MakeAnimator(
            std::string(R"({"states": [{"name": "S", "loop": )") + (r.loop ? "true" : "false") +
            R"(, "clip": {"length": 1, "events": [{"time": 0.5, "path": "Probe", "component": "AnimEventProbe", "method": "Hit"}]}}]})");
        auto* probe = Child("Probe")->AddComponent<AnimEventProbe>();
        // The Probe child was added after the controller was bound, so the event's path has to be
        // resolved again.
        a.Rebind();
        for (int i = 0; i < r.updates; ++i) a.Advance(r.step);
        EXPECT_EQ(probe->hits, r.expectedHits) << r.name;
    }
}

// An event at time 0 lies on the start of the first step, so entering the state has to fire it.
// The zero step fires it, the 0.5 step must not repeat it, and the second Play counts as a new
// entry: 3, then 6. Home is the default state so that S is entered only by the calls to Play.
TEST_F(AnimatorStates, EventAtTheStartFiresOnEntryAndAgainOnReplay) {
    engine::Animator& a = MakeAnimator(R"({"states": [{"name": "Home"}, {"name": "S", "clip": {"length": 1,
      "events": [{"time": 0, "component": "AnimEventProbe", "method": "Add", "argument": 3}]}}], "defaultState": "Home"})");
    auto* probe = root->AddComponent<AnimEventProbe>();
    a.Play("S");
    a.Advance(0.f);
    a.Advance(0.5f);
    EXPECT_EQ(probe->total, 3);
    a.Play("S");
    a.Advance(0.1f);
    EXPECT_EQ(probe->total, 6);
}

// The 0.5 s step covers both events, at 0.2 and 0.3. The first one changes the state while the
// events of that step are still being worked through, and the rest must then be dropped; otherwise
// Hit would raise the count to 2.
TEST_F(AnimatorStates, EventThatPlaysAnotherStateEndsThePassItFiredFrom) {
    engine::Animator& a = MakeAnimator(R"({"states": [{"name": "Home"}, {"name": "S", "clip": {"length": 1,
      "events": [{"time": 0.2, "component": "AnimEventProbe", "method": "JumpHome"},
                 {"time": 0.3, "component": "AnimEventProbe", "method": "Hit"}]}}], "defaultState": "Home"})");
    auto* probe = root->AddComponent<AnimEventProbe>();
    a.Play("S");
    a.Advance(0.5f);
    EXPECT_EQ(probe->hits, 1) << "the 0.3 s event belongs to the pass the jump ended";
    EXPECT_EQ(a.currentStateName(), "Home");
}

// ---- names and clocks ----

TEST_F(AnimatorStates, UnknownNamesAreLoggedAndChangeNothing) {
    engine::Animator& a = MakeAnimator(kMenu);
    a.Advance(0.1f);
    a.Play("Nowhere");
    a.CrossFade("Nowhere", 0.1f);
    a.SetTrigger("nope");
    a.ResetTrigger("nope");
    EXPECT_EQ(a.currentStateName(), "Hidden");
    EXPECT_TRUE(engine::Log::Contains("no state \"Nowhere\" to play"));
    EXPECT_TRUE(engine::Log::Contains("no state \"Nowhere\" to cross-fade to"));
    // One entry comes from SetTrigger and one from ResetTrigger, so neither call ignores an
    // unknown name silently.
    EXPECT_EQ(engine::Log::Count("no trigger \"nope\""), 2u);
    EXPECT_TRUE(engine::Log::Contains("Animator on 'Menu'"));

    // Without a controller there is no state to name: SetTrigger logs the call, Advance must get
    // through, and the current state's name is empty.
    a.controller.reset();
    a.SetTrigger("open");
    a.Advance(0.1f);
    EXPECT_TRUE(engine::Log::Contains("SetTrigger(\"open\") without a controller"));
    EXPECT_EQ(a.currentStateName(), "");
}

// The curve whose object is missing is logged and skipped, while its neighbour still runs: halfway
// through the clip y is 4 * 0.5 = 2. One bad path must not stop the whole clip.
TEST_F(AnimatorStates, MissingPathIsLoggedAndTheRestStillAnimates) {
    engine::Animator& a = MakeAnimator(R"({"states": [{"name": "S", "clip": {"curves": [
      {"path": "Gone", "property": "localPosition.x", "keys": [[0, 1], [1, 2]]},
      {"property": "localPosition.y", "keys": [[0, 0], [1, 4]]}]}}]})");
    a.Advance(0.5f);
    EXPECT_TRUE(engine::Log::Contains("no object at path \"Gone\""));
    EXPECT_FLOAT_EQ(root->transform().localPosition().y, 2.f);
}

// No Advance follows the second SetEnabled, so enabling itself must put the animator back in its
// default state.
TEST_F(AnimatorStates, EnablingStartsOverInTheDefaultState) {
    engine::Animator& a = MakeAnimator(kMenu);
    a.SetTrigger("open");
    a.Advance(0.1f);
    ASSERT_EQ(a.currentStateName(), "Shown");
    a.SetEnabled(false);
    a.SetEnabled(true);
    EXPECT_EQ(a.currentStateName(), "Hidden");
}

TEST_F(AnimatorStates, FrameLoopAdvancesByGameTimeOrRealTime) {
    engine::Animator& game = MakeAnimator(kMenu, "Game");
    engine::Animator& menu = MakeAnimator(kMenu, "PauseMenu");
    menu.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    game.SetTrigger("open");
    menu.SetTrigger("open");
    // At scale 0 the game clock hands out steps of zero seconds. The game animator still takes its
    // open transition, as a zero step allows, but stays at time 0 in Shown.
    engine::Time::SetTimeScale(0.f);
    for (int i = 0; i < 30; ++i) engine::Engine::Get().RunFrame();
    EXPECT_EQ(game.currentStateName(), "Shown");
    EXPECT_FLOAT_EQ(game.normalizedTime(), 0.f) << "paused: game time stands still";
    // Shown lasts 1 s, so 30 frames of real time should bring it about halfway. The range leaves
    // room for the frame in which the transition is taken, which adds nothing to Shown's clock.
    EXPECT_GT(menu.normalizedTime(), 0.4f);
    EXPECT_LT(menu.normalizedTime(), 0.6f);

    engine::Destroy(&menu.gameObject());
    engine::Engine::Get().RunFrame();  // a destroyed animator drops out quietly
}

}  // namespace
}  // namespace animtest
