#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/TouchTracker.h"

namespace engine {
namespace {

constexpr TouchPhase B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended,
                     C = TouchPhase::Canceled;

// One frame's touches as "finger:phase" words, oldest first: easy to read in a table.
std::string Frame(const TouchTracker& t) {
    std::string out;
    for (const Touch& touch : t.Touches()) {
        if (!out.empty()) out += ' ';
        out += std::to_string(touch.fingerId) + ":" + std::string(TouchPhaseName(touch.phase));
    }
    return out;
}

// The outer index of both lists is the frame. An empty inner list still runs a frame, which is how
// held touches and leftover events are observed.
struct Script {
    const char* name;
    // Events queued before each frame; then the expected touches of that frame.
    std::vector<std::vector<TouchRecord>> before;
    std::vector<std::string> expected;
};

// The position defaults to the origin, so scripts about phases alone can leave it out. A move
// without coordinates after such a press would count as standing still.
TouchRecord R(int finger, TouchPhase phase, float x = 0, float y = 0) { return {finger, phase, {x, y}}; }

class TouchTrackerScripts : public ::testing::TestWithParam<Script> {};

TEST_P(TouchTrackerScripts, GiveTheExpectedPhasesFrameByFrame) {
    const Script& s = GetParam();
    // One tracker serves the whole script, since later frames depend on the touches and waiting
    // events of earlier ones.
    TouchTracker t;
    // This must be fatal: the loop runs over before and would index past the end of a shorter
    // expected.
    ASSERT_EQ(s.before.size(), s.expected.size());
    for (std::size_t f = 0; f < s.before.size(); ++f) {
        for (const TouchRecord& r : s.before[f]) t.Queue(r);
        t.BuildFrame();
        EXPECT_EQ(Frame(t), s.expected[f]) << s.name << ", frame " << f;
    }
}

// In "two clicks in one frame" all four events are queued before frame 0, yet they come out one
// per frame: Began, Ended, Began, Ended, then nothing. In the last script the second press first
// forces a Canceled frame, and its own Began follows a frame later.
INSTANTIATE_TEST_SUITE_P(
    Phases, TouchTrackerScripts,
    ::testing::Values(
        Script{"press, hold, release", {{R(0, B)}, {}, {R(0, E)}, {}}, {"0:Began", "0:Stationary", "0:Ended", ""}},
        // The release of a quick click must not swallow its press.
        Script{"press and release in one frame", {{R(0, B), R(0, E)}, {}, {}}, {"0:Began", "0:Ended", ""}},
        Script{"two clicks in one frame",
               {{R(0, B), R(0, E), R(0, B), R(0, E)}, {}, {}, {}, {}},
               {"0:Began", "0:Ended", "0:Began", "0:Ended", ""}},
        Script{"moves after the press wait a frame",
               {{R(0, B), R(0, M, 5, 0)}, {}, {}},
               {"0:Began", "0:Moved", "0:Stationary"}},
        Script{"a move to the same place is no move", {{R(0, B, 1, 1)}, {R(0, M, 1, 1)}}, {"0:Began", "0:Stationary"}},
        Script{"two fingers, oldest first",
               {{R(3, B)}, {R(1, B)}, {R(3, E)}, {}},
               {"3:Began", "3:Stationary 1:Began", "3:Ended 1:Stationary", "1:Stationary"}},
        Script{"release of a finger that is not down is dropped", {{R(0, E)}, {R(0, M, 2, 2)}}, {"", ""}},
        Script{"a second press cancels the first touch",
               {{R(0, B)}, {R(0, B, 9, 9)}, {}, {}},
               {"0:Began", "0:Canceled", "0:Began", "0:Stationary"}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // gtest allows only letters, digits and underscores in these names, so "press, hold,
        // release" becomes "press__hold__release". Two script names must not become equal after
        // this.
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(TouchTracker, MovesWithinAFrameAddUpAndTheEndKeepsItsLastMove) {
    TouchTracker t;
    t.Queue(R(0, B, 10, 10));
    t.BuildFrame();
    t.Queue(R(0, M, 12, 10));
    t.Queue(R(0, M, 15, 14));
    t.BuildFrame();
    ASSERT_EQ(t.Touches().size(), 1u);
    EXPECT_EQ(t.Touches()[0].phase, M);
    EXPECT_EQ(t.Touches()[0].position, glm::vec2(15, 14));
    // The delta spans the whole frame, from (10, 10) to (15, 14), and not just the last move of
    // (3, 4).
    EXPECT_EQ(t.Touches()[0].deltaPosition, glm::vec2(5, 4));

    t.Queue(R(0, M, 16, 14));
    t.Queue(R(0, E, 20, 20));
    t.BuildFrame();
    EXPECT_EQ(t.Touches()[0].phase, E);
    EXPECT_EQ(t.Touches()[0].position, glm::vec2(20, 20));
    // Measured from (15, 14), where the last frame ended: the move adds (1, 0) and the release (4,
    // 6).
    EXPECT_EQ(t.Touches()[0].deltaPosition, glm::vec2(5, 6));
}

TEST(TouchTracker, DeltaIsZeroInTheFrameOfThePressAndAfterStandingStill) {
    TouchTracker t;
    t.Queue(R(0, B, 3, 4));
    t.BuildFrame();
    EXPECT_EQ(t.Touches()[0].deltaPosition, glm::vec2(0));
    t.Queue(R(0, M, 5, 4));
    t.BuildFrame();
    EXPECT_EQ(t.Touches()[0].deltaPosition, glm::vec2(2, 0));
    // No event is queued here, so the old delta of (2, 0) must be cleared rather than repeated.
    t.BuildFrame();
    EXPECT_EQ(t.Touches()[0].phase, S);
    EXPECT_EQ(t.Touches()[0].deltaPosition, glm::vec2(0));
}

TEST(TouchTracker, CancelAllCancelsEveryFingerAndLaterEventsOfThemAreDropped) {
    TouchTracker t;
    t.Queue(R(0, B, 1, 1));
    t.Queue(R(1, B, 2, 2));
    t.BuildFrame();
    t.CancelAll();
    // The device still sends the end of the touches it thinks are down.
    t.Queue(R(0, M, 5, 5));
    t.Queue(R(1, E, 6, 6));
    t.BuildFrame();
    EXPECT_EQ(Frame(t), "0:Canceled 1:Canceled");
    // The cancel keeps the last known position; the dropped move to (5, 5) must not leak into it.
    EXPECT_EQ(t.Touches()[0].position, glm::vec2(1, 1));
    t.BuildFrame();
    EXPECT_EQ(Frame(t), "");
    EXPECT_FALSE(t.IsDown(0));
}

TEST(TouchTracker, ArrivedHoldsTheCleanedEventsOfTheFrame) {
    TouchTracker t;
    t.Queue(R(0, M));  // not down: dropped
    t.Queue(R(0, B, 1, 2));
    t.Queue(R(0, B, 3, 4));  // lost release: a cancel is added first
    t.BuildFrame();
    // The added cancel carries the first touch's position (1, 2), not that of the new press.
    // Arrived lists all three events at once, without holding any back for later frames.
    const std::vector<TouchRecord> want = {R(0, B, 1, 2), R(0, C, 1, 2), R(0, B, 3, 4)};
    EXPECT_EQ(std::vector<TouchRecord>(t.Arrived().begin(), t.Arrived().end()), want);
    t.BuildFrame();
    EXPECT_TRUE(t.Arrived().empty());
}

TEST(TouchTracker, RefusesEventsThatAreNotFingerEvents) {
    // The log buffer is shared between tests, so it is emptied first to make the count of 3 exact,
    // and again at the end to leave nothing behind.
    Log::ClearBuffer();
    TouchTracker t;
    // Three separate reasons to refuse: Stationary is worked out by the tracker and is not an
    // event, a finger id may not be negative, and a NaN position would spread into every delta and
    // never compare equal to itself.
    t.Queue(R(0, S));
    t.Queue(R(-1, B));
    t.Queue({0, B, {std::numeric_limits<float>::quiet_NaN(), 0.f}});
    t.BuildFrame();
    EXPECT_TRUE(t.Touches().empty());
    EXPECT_EQ(Log::Count("ignored"), 3u);
    Log::ClearBuffer();
}

// A hostile replay once held 20,000 fingers down and 800,000 events of one
// frame: every frame then walked all of them. Now the excess is refused, so
// a frame's work stays bounded whatever arrives.
TEST(TouchTracker, AFloodOfFingersOrEventsIsCutAndReported) {
    Log::SetEcho(false);
    Log::ClearBuffer();
    TouchTracker t;
    for (int i = 0; i < kMaxFingersDown + 5; ++i) t.Queue(R(i, B));
    t.BuildFrame();
    EXPECT_EQ(t.Touches().size(), static_cast<std::size_t>(kMaxFingersDown));
    EXPECT_FALSE(t.IsDown(kMaxFingersDown));
    t.CancelAll();
    t.BuildFrame();
    t.BuildFrame();
    ASSERT_TRUE(t.Touches().empty());

    for (int i = 0; i < 50000; ++i) {
        t.Queue(R(1, B));
        t.Queue(R(1, E));
    }
    // Each press and each release takes a frame of its own, so the backlog
    // drains at one event a frame: only what the cap let in is there.
    auto settled = [&] {
        return std::all_of(t.Touches().begin(), t.Touches().end(),
                           [](const Touch& touch) { return touch.phase == TouchPhase::Stationary; });
    };
    int frames = 0;
    for (; frames < 5000 && (frames == 0 || !settled()); ++frames) t.BuildFrame();
    EXPECT_LE(frames, static_cast<int>(TouchTracker::kMaxPendingEvents) + 2);
    EXPECT_EQ(Log::Count("more finger events or fingers than a screen makes"), 2u) << "once a flood";
    Log::SetEcho(true);
}

}  // namespace
}  // namespace engine
