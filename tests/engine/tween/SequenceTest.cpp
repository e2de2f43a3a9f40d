/*
 * Drives sequences through a hand-stepped clock and checks when their parts run, what values they
 * leave and which callbacks fire. The fixture advances its clock before it updates the tweens, and
 * callbacks made by Mark append their name with that clock, so the expected lists state both order
 * and time. Since frames are an exact 1/8 s, those times compare exactly. The tests build a
 * timeline, play to chosen moments and read the animated floats. Later ones cover loops, nesting,
 * killing, pausing, destroyed targets and calls that are refused with a log message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <glm/vec2.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace tweentest {
namespace {

using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using engine::TweenHandle;
using engine::Tweens;

// Records which callback fired at which time of the case's clock.
class SequenceTiming : public TweenFixture {
protected:
    // The callback reads the clock when it fires, not when it is made, and holds the fixture's
    // address, so it must not outlive the fixture. Tests that call Step directly leave the clock
    // where it is.
    std::function<void()> Mark(std::string name) {
        return [this, name] { events.emplace_back(name, now); };
    }
    // Frames of 1/8 s, so every boundary below is hit exactly.
    void PlayUntil(float time) {
        // Runs whole frames until the clock reaches the time, so a time between two frames is
        // passed: 0.3 would stop at 0.375. The small tolerance keeps a rounded target from costing
        // one frame too many. A time already reached runs nothing, which lets calls in one test
        // use rising absolute times.
        while (now < time - 1e-4f) {
            // The clock moves first so that a callback fired inside Step records the end of its
            // frame. In the other order everything would be logged 0.125 s early.
            now += 0.125f;
            Step(0.125f);
        }
    }
    float now = 0.f;
    std::vector<std::pair<std::string, float>> events;
};

// The timeline is A from 0 to 1, B joined to it from 0 to 0.5, cb1 at 1, a gap to 1.5 and C from
// 1.5 to 2.5. Insert and InsertCallback use absolute positions, so D runs from 0.25 to 0.5 and cb0
// fires at 0.125.
TEST_F(SequenceTiming, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    float a = 0.f, b = 0.f, c = 0.f, d = 0.f;
    Sequence s = Sequence::Create()
                     .Append(FloatTo(a, 1.f, 1.f).SetEase(Ease::Linear).OnComplete(Mark("A")))
                     .Join(FloatTo(b, 1.f, 0.5f).OnComplete(Mark("B")))
                     .AppendCallback(Mark("cb1"))
                     .AppendInterval(0.5f)
                     .Append(FloatTo(c, 1.f, 1.f).SetEase(Ease::Linear).OnComplete(Mark("C")))
                     .Insert(0.25f, FloatTo(d, 1.f, 0.25f).OnComplete(Mark("D")))
                     .InsertCallback(0.125f, Mark("cb0"))
                     .OnComplete(Mark("S"));
    // 1 + 0.5 + 1: the joined and inserted tweens end inside the first second and add nothing.
    EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

    PlayUntil(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(b, 1.f);
    PlayUntil(1.25f);
    EXPECT_EQ(c, 0.f);  // not reached yet: untouched
    // C begins at 1.5 and captures 0.5 there, so at 2.0 it is halfway from 0.5 to 1, at 0.75. A
    // start captured when the sequence was built would give 0.5.
    c = 0.5f;           // so the appended tween must start from here
    PlayUntil(2.f);
    EXPECT_FLOAT_EQ(c, 0.75f);
    PlayUntil(3.f);

    // Ties count too: at 1.0 the tween's own callback comes before the one appended after it, and
    // at 2.5 the last tween completes before the sequence does.
    const std::vector<std::pair<std::string, float>> expected = {{"cb0", 0.125f}, {"B", 0.5f}, {"D", 0.5f}, {"A", 1.f},
                                                                 {"cb1", 1.f},    {"C", 2.5f}, {"S", 2.5f}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(Tweens::Count(), 0u);
}

// In an endless sequence the nested tween completes once per cycle, while the sequence's own
// OnComplete has no end to fire at. After 10.5 s ten cycles are done and the eleventh is halfway.
TEST_F(SequenceTiming, EndlessRestartLoopReusesTheStartValuesOfItsFirstRun) {
    float x = 0.f;
    int legCompletes = 0, seqCompletes = 0;
    Sequence s = Sequence::Create()
                     .Append(FloatTo(x, 10.f, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++legCompletes; }))
                     .SetLoops(-1)
                     .OnComplete([&] { ++seqCompletes; });
    PlayUntil(0.5f);
    EXPECT_FLOAT_EQ(x, 5.f);
    x = 100.f;  // somebody else moved it: the next cycle still starts from 0
    // 0.25 s into the second cycle, from 0 towards 10. A fresh capture at the loop would have
    // taken the 10 left by the first cycle, and x would then stay at 10.
    PlayUntil(1.25f);
    EXPECT_FLOAT_EQ(x, 2.5f);
    PlayUntil(10.5f);
    EXPECT_FLOAT_EQ(x, 5.f);
    EXPECT_EQ(legCompletes, 10);
    EXPECT_EQ(seqCompletes, 0);
    EXPECT_EQ(s.CompletedLoops(), 10);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(SequenceTiming, RestartPutsLaterTweensBackBeforeTheirSlotComes) {
    float x = 0.f;
    Sequence::Create().AppendInterval(0.5f).Append(FloatTo(x, 10.f, 0.5f).SetEase(Ease::Linear)).SetLoops(-1);
    PlayUntil(0.875f);
    EXPECT_FLOAT_EQ(x, 7.5f);
    // The first cycle ended at 1.0 with x at 10. The tween's slot opens only at 1.5, so the 0 seen
    // here comes from the rewind at the loop, not from the tween playing.
    PlayUntil(1.25f);  // second cycle, still in the interval: back at the start
    EXPECT_EQ(x, 0.f);
    // 0.75 s into the cycle is 0.25 s into a tween of 0.5 s, hence half of 10.
    PlayUntil(1.75f);
    EXPECT_FLOAT_EQ(x, 5.f);
}

// Three tweens share one float, and each captures its start when its slot first comes: 3, then 1,
// then 2. Those starts are kept for later cycles.
TEST_F(SequenceTiming, ChainedLegsOfOneValueRewindToTheFirstStart) {
    // An idle loop: out to two targets and back to where it began.
    float x = 3.f;
    Sequence::Create()
        .Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear))
        .Append(FloatTo(x, 2.f, 1.f).SetEase(Ease::Linear))
        .Append(FloatTo(x, 3.f, 1.f).SetEase(Ease::Linear))
        .SetLoops(-1);
    // The first three samples are the midpoints of 3 to 1, 1 to 2 and 2 to 3. At 3.25 the first
    // leg is a quarter done again, 3 - 2 * 0.25 = 2.5, and 4.5 repeats the value of 1.5.
    const std::pair<float, float> samples[] = {{0.5f, 2.f}, {1.5f, 1.5f}, {2.5f, 2.5f}, {3.25f, 2.5f}, {4.5f, 1.5f}};
    for (auto [time, value] : samples) {
        PlayUntil(time);
        EXPECT_FLOAT_EQ(x, value) << "at " << time << " s";
    }
}

// The tween of zero length must write 0 before the next one captures its start. Otherwise the fade
// to 1 would begin at 1 and alpha would not move. This has to hold in the second cycle as well.
TEST_F(SequenceTiming, GestureLoopWithAnInstantStepAndAJoin) {
    float alpha = 1.f;
    glm::vec2 pos(0.f);
    Sequence s = Sequence::Create()
                     .Append(FloatTo(alpha, 0.f, 0.f))
                     .Append(FloatTo(alpha, 1.f, 1.f).SetEase(Ease::Linear))
                     .Join(Tween::To<glm::vec2>([&] { return pos; }, [&](glm::vec2 p) { pos = p; }, {4.f, 0.f}, 2.f)
                               .SetEase(Ease::Linear))
                     .Append(FloatTo(alpha, 0.f, 0.25f).SetEase(Ease::Linear))
                     .SetLoops(-1);
    // One cycle, without the loops. The joined move lasts 2 s, longer than the fade beside it, so
    // the last tween is appended at 2 and ends at 2.25.
    EXPECT_FLOAT_EQ(s.Duration(false), 2.25f);
    PlayUntil(0.5f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(pos.x, 1.f);
    // The closing fade is 0.125 s into its 0.25 s, and the move has been finished since 2.0.
    PlayUntil(2.125f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(pos.x, 4.f);
    PlayUntil(2.75f);  // second cycle, 0.5 s in
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    EXPECT_FLOAT_EQ(pos.x, 1.f);
}

// The second cycle runs the timeline from its end to its start, so a callback at 0.5 fires again
// at 2 - 0.5 = 1.5. The one at the turning point fires once, not once for each direction.
TEST_F(SequenceTiming, YoyoPlaysTheTimelineBackwards) {
    float x = 0.f;
    Sequence::Create()
        .Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear))
        .AppendCallback(Mark("end"))
        .InsertCallback(0.5f, Mark("mid"))
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete(Mark("S"));
    PlayUntil(1.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    PlayUntil(3.f);
    EXPECT_EQ(x, 0.f);
    const std::vector<std::pair<std::string, float>> expected = {
        {"mid", 0.5f}, {"end", 1.f}, {"mid", 1.5f}, {"S", 2.f}};
    EXPECT_EQ(events, expected);
}

// The inner sequence takes the slot from 1 to 2, so x is halfway at 1.5. Both callbacks fall at
// 2.0, and the inner one must fire before the outer sequence completes.
TEST_F(SequenceTiming, NestedSequencePlaysInItsSlot) {
    float x = 0.f, y = 0.f;
    Sequence inner =
        Sequence::Create().Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear)).AppendCallback(Mark("inner"));
    Sequence::Create().Append(FloatTo(y, 1.f, 1.f)).Append(inner).OnComplete(Mark("outer"));
    PlayUntil(1.5f);
    EXPECT_EQ(y, 1.f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    PlayUntil(2.5f);
    const std::vector<std::pair<std::string, float>> expected = {{"inner", 2.f}, {"outer", 2.f}};
    EXPECT_EQ(events, expected);
}

// A cycle lasts 1.5 s: the inner sequence, then a gap in which x holds its end value. The loop has
// to reset the inner sequence's progress along with x, or its callback would not fire a second
// time, at 2.5.
TEST_F(SequenceTiming, RestartLoopRewindsNestedSequencesToo) {
    float x = 0.f;
    int innerCallbacks = 0;
    Sequence inner =
        Sequence::Create().Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear)).AppendCallback([&] { ++innerCallbacks; });
    Sequence::Create().Append(inner).AppendInterval(0.5f).SetLoops(-1);
    PlayUntil(1.25f);
    EXPECT_EQ(x, 1.f);
    PlayUntil(2.f);  // second cycle, 0.5 s in
    EXPECT_FLOAT_EQ(x, 0.5f);
    PlayUntil(3.f);
    EXPECT_EQ(innerCallbacks, 2);
}

TEST_F(SequenceTiming, KilledSequencesFreeEachSlotOnce) {
    float x = 0.f;
    // One nested tween made before its sequence, one after: both orders of
    // the run list must free every slot exactly once.
    TweenHandle early = FloatTo(x, 1.f, 1.f);
    Sequence a = Sequence::Create().Append(early);
    Sequence b = Sequence::Create();
    b.Append(FloatTo(x, 1.f, 1.f));
    a.Kill();
    b.Kill();
    Step(kFrame);
    // A slot freed twice could be handed to two tweens at once. Six new tweens with six different
    // slots rule that out here, and the count shows that nothing of the killed sequences is left.
    std::set<std::uint32_t> slots;
    for (int i = 0; i < 6; ++i) slots.insert(FloatTo(x, 1.f, 1.f).Key().slot);
    EXPECT_EQ(slots.size(), 6u);
    EXPECT_EQ(Tweens::Count(), 6u);
}

// A freed slot keeps its item list's storage for the next sequence it holds,
// never the items: a sequence built in it plays only its own.
TEST_F(SequenceTiming, ASequenceInAFreedSlotPlaysOnlyItsOwnItems) {
    // Killed before its first update, so even the callback at time 0 has not fired and the event
    // list is still empty.
    Sequence old = Sequence::Create()
                       .AppendCallback(Mark("old start"))
                       .AppendInterval(1.f)
                       .AppendCallback(Mark("old middle"))
                       .AppendCallback(Mark("old end"));
    const std::uint32_t slot = old.Key().slot;
    old.Kill();
    // Steps without moving the fixture's clock, so the new sequence's 0.5 s still count from 0.
    Step(kFrame);
    Sequence fresh = Sequence::Create().AppendInterval(0.5f).AppendCallback(Mark("new"));
    // A precondition: in any other slot the rest of the test would prove nothing about reused
    // storage.
    ASSERT_EQ(fresh.Key().slot, slot) << "the freed slot is taken again";
    PlayUntil(2.f);
    const std::vector<std::pair<std::string, float>> expected = {{"new", 0.5f}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(Tweens::Count(), 0u);
}

// The sequence's ease bends time for what it holds: halfway, OutQuad gives 1 - 0.5 * 0.5 = 0.75,
// and the linear tween inside is played to that point.
TEST_F(SequenceTiming, EaseOfTheSequenceReshapesItsTimeline) {
    float x = 0.f;
    Sequence::Create().Append(FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear)).SetEase(Ease::OutQuad);
    PlayUntil(0.5f);
    EXPECT_FLOAT_EQ(x, 0.75f);
}

// A cycle without length fits endlessly often into any frame, so the number of cycles is tied to
// updates instead: four updates of 1 s give four calls.
TEST_F(SequenceTiming, CallbackOnlyEndlessSequenceFiresOncePerUpdate) {
    int calls = 0;
    Sequence s = Sequence::Create().AppendCallback([&] { ++calls; }).SetLoops(-1);
    Step(1.f, 4);
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(s.IsActive());
}

TEST_F(SequenceTiming, SharedIdKillsEverySequenceWithoutCompleting) {
    float scale = 0.f, angle = 0.f, slide = 0.f;
    int completes = 0, kills = 0;
    auto count = [&] { ++completes; };
    Sequence::Create()
        .Append(FloatTo(scale, 1.f, 1.f).SetEase(Ease::Linear).OnComplete(count))
        .SetLoops(-1)
        .SetId("Ztween_Resize")
        .OnKill([&] { ++kills; });
    Sequence::Create()
        .Append(FloatTo(angle, 360.f, 1.f).SetEase(Ease::Linear).OnComplete(count))
        .SetLoops(-1)
        .SetId("Ztween_Resize");
    Sequence slideLoop = Sequence::Create().Append(FloatTo(slide, 1.f, 1.f)).SetLoops(-1).SetId("Ztween_Slide");
    PlayUntil(0.25f);
    // The result counts the two sequences, not the tweens inside them. Only the first has an
    // OnKill, so the kill counter ends at 1.
    EXPECT_EQ(Tweens::Kill("Ztween_Resize"), 2);
    PlayUntil(2.f);
    EXPECT_FLOAT_EQ(scale, 0.25f);
    EXPECT_FLOAT_EQ(angle, 90.f);
    EXPECT_EQ(completes, 0);
    EXPECT_EQ(kills, 1);
    EXPECT_TRUE(slideLoop.IsActive());
    EXPECT_EQ(Tweens::Count(), 1u);
}

// Kill(true) plays the remaining timeline in one go. B, which had not begun, still reaches its end
// value, and OnKill comes last, after the sequence's OnComplete. All events carry 0.25 because the
// clock stands still during the call.
TEST_F(SequenceTiming, KillWithCompleteFiresWhatIsLeftInOrder) {
    float a = 0.f, b = 0.f;
    Sequence s = Sequence::Create()
                     .Append(FloatTo(a, 1.f, 1.f).OnComplete(Mark("A")))
                     .AppendCallback(Mark("cb"))
                     .Append(FloatTo(b, 2.f, 1.f).OnComplete(Mark("B")))
                     .OnComplete(Mark("S"))
                     .OnKill(Mark("killed"));
    PlayUntil(0.25f);
    s.Kill(true);
    EXPECT_EQ(a, 1.f);
    EXPECT_EQ(b, 2.f);
    const std::vector<std::pair<std::string, float>> expected = {
        {"A", 0.25f}, {"cb", 0.25f}, {"B", 0.25f}, {"S", 0.25f}, {"killed", 0.25f}};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(s.IsActive());
}

// A pause from the outset also holds back the capture. Played from 4, half of the way to 10 is 7;
// a start taken while paused would give 5.
TEST_F(SequenceTiming, PausedSequenceCapturesOnlyOncePlayed) {
    float x = 0.f;
    Sequence s = Sequence::Create().Append(FloatTo(x, 10.f, 1.f).SetEase(Ease::Linear)).SetLoops(-1).Pause();
    PlayUntil(1.f);
    EXPECT_EQ(x, 0.f);
    x = 4.f;  // an effect manager sets the start value, then plays the idle loop
    s.Play();
    PlayUntil(1.5f);
    EXPECT_FLOAT_EQ(x, 7.f);
}

TEST_F(SequenceTiming, RealTimeSequenceRunsWhileGameTimeStands) {
    float game = 0.f, real = 0.f;
    Sequence::Create().Append(FloatTo(game, 1.f, 1.f).SetEase(Ease::Linear));
    Sequence::Create().Append(FloatTo(real, 1.f, 1.f).SetEase(Ease::Linear)).SetUpdate(true);
    // The first argument is scaled time and the second real time. SetUpdate(true) makes a
    // sequence, with what it holds, follow the second.
    Tweens::Update(0.f, 0.5f);  // paused game: no scaled time
    EXPECT_EQ(game, 0.f);
    EXPECT_FLOAT_EQ(real, 0.5f);
}

// The target belongs to only one nested tween, yet its loss ends the whole sequence. No callback
// runs, not even OnKill, and the value stays as last written.
TEST_F(SequenceTiming, NestedTargetDestroyedKillsTheSequenceQuietly) {
    engine::GameObject* go = engine::World::Get().CreateGameObject("source");
    float volume = 0.f;
    int callbacks = 0;
    Sequence s = Sequence::Create()
                     .Append(FloatTo(volume, 1.f, 1.f).SetTarget(*go))
                     .AppendCallback([&] { ++callbacks; })
                     .OnComplete([&] { ++callbacks; })
                     .OnKill([&] { ++callbacks; });
    PlayUntil(0.5f);
    const float where = volume;
    engine::World::Get().Destroy(go);
    PlayUntil(2.f);
    EXPECT_FALSE(s.IsActive());
    EXPECT_EQ(volume, where);
    EXPECT_EQ(callbacks, 0);
}

TEST_F(SequenceTiming, NestedTweensAreOwnedAndRefuseOutsideControl) {
    engine::Log::SetEcho(false);
    float x = 0.f;
    TweenHandle leg = FloatTo(x, 1.f, 1.f).SetEase(Ease::Linear);
    Sequence s = Sequence::Create().Append(leg);
    EXPECT_EQ(Tweens::Count(), 1u);  // the sequence; its leg is part of it
    // Both calls must leave the leg untouched, as the value at 0.5 s and the handle's state show
    // below. Stopping one leg on its own would break the timeline that owns it.
    leg.Kill();
    leg.Pause();
    EXPECT_TRUE(engine::Log::Contains("the tween belongs to a sequence; control the sequence instead"));
    PlayUntil(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(leg.IsActive());
    EXPECT_TRUE(leg.IsPlaying());
    // The leg's handle dies together with its owner.
    s.Kill();
    EXPECT_FALSE(leg.IsActive());
    engine::Log::SetEcho(true);
}

TEST_F(SequenceTiming, BuildingMistakesAreRefusedWithAReason) {
    engine::Log::SetEcho(false);
    float x = 0.f, y = 0.f, z = 0.f, w = 0.f;
    TweenHandle ran = FloatTo(x, 1.f, 1.f);
    Sequence started = Sequence::Create().Append(FloatTo(y, 1.f, 1.f));
    // One update is enough to start both the loose tween and the sequence, and neither can be
    // built with afterwards.
    Step(0.25f);

    TweenHandle late = FloatTo(z, 1.f, 1.f).SetEase(Ease::Linear);
    // A refused tween stays free, which is why another sequence can still take it below.
    started.Append(late);
    EXPECT_TRUE(engine::Log::Contains("Sequence.Append refused: the sequence has already started"));
    Sequence fresh = Sequence::Create();
    fresh.Append(ran);
    EXPECT_TRUE(engine::Log::Contains("the tween has already started running"));
    Sequence other = Sequence::Create().Append(late);
    fresh.Join(late);
    EXPECT_TRUE(engine::Log::Contains("Sequence.Join refused: the tween already belongs to a sequence"));
    other.Append(other);
    EXPECT_TRUE(engine::Log::Contains("a sequence can't contain itself"));
    fresh.Append(other);
    // The first sequence already holds this one, so accepting would close a circle. The check has
    // to look through nested contents, not just compare the two handles.
    other.Append(fresh);
    EXPECT_TRUE(engine::Log::Contains("a sequence can't contain itself"));
    // An endless part would leave the timeline without an end. It is accepted but cut to one
    // cycle, so the duration stays finite.
    Sequence endless = Sequence::Create().Append(FloatTo(w, 1.f, 0.5f).SetLoops(-1));
    EXPECT_TRUE(engine::Log::Contains("endless loops inside a sequence play once"));
    EXPECT_FLOAT_EQ(endless.Duration(), 0.5f);
    engine::Log::SetEcho(true);

    // The refused tween was not lost: it runs inside the one sequence that took it.
    Step(0.5f);
    EXPECT_FLOAT_EQ(z, 0.5f);
}

}  // namespace
}  // namespace tweentest
