// The recorder and the player on their own, with a stand-in for the physics
// hash: which frame's hash a replay keeps, and that playback compares it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {

class RecorderPlayerTest : public enginetest::EngineTest {
protected:
    // A "state" that is just the frame count: a different frame, a different hash.
    static std::optional<std::uint64_t> FakeHash() { return 1000u + static_cast<std::uint64_t>(Time::frameCount()); }
    // One frame of the loop as far as input is concerned.
    static void Frame() {
        Input::BuildFrame();
        Time::EndFrame();
    }
};

TEST_F(RecorderPlayerTest, KeepsTheHashOfTheFrameAPlaybackEndsOn) {
    ReplayRecorder rec("content/scenes/Demo.json", 1080, 1920, 7, FakeHash);
    for (int f = 0; f < 500; ++f) {
        if (f == 20) Input::Inject(0, TouchPhase::Began, {1, 2});
        if (f == 25) Input::Inject(0, TouchPhase::Ended, {3, 4});
        Frame();
        rec.AfterFrame(Replay::kDefaultFrameTime);
    }
    Replay r = rec.Finish();
    EXPECT_EQ(r.frames, 500);
    ASSERT_EQ(r.touches.size(), 2u);
    EXPECT_EQ(r.touches[1].frame, 25);
    EXPECT_TRUE(r.frameTimes.empty()) << "uniform 1/60 s frames need no list";
    EXPECT_EQ(r.hashAfterFrames, 326);
    EXPECT_EQ(r.PlaybackLength(), 326);
    EXPECT_EQ(r.stateHash, 1000u + 326u);
}

TEST_F(RecorderPlayerTest, ASessionThatStopsEarlyKeepsTheHashOfItsEnd) {
    ReplayRecorder rec("s", 10, 10, 1, FakeHash);
    for (int f = 0; f < 40; ++f) {
        if (f == 30) Input::Inject(0, TouchPhase::Began, {1, 2});
        Frame();
        // Real frame times must be kept whole.
        rec.AfterFrame(f == 0 ? 0.0 : 0.016 + f * 1e-6);
    }
    Replay r = rec.Finish();
    EXPECT_EQ(r.hashAfterFrames, 40);
    EXPECT_EQ(r.stateHash, 1040u);
    ASSERT_EQ(r.frameTimes.size(), 40u);
    EXPECT_EQ(r.frameTimes[7], 0.016 + 7e-6);
}

TEST_F(RecorderPlayerTest, PlaybackInjectsEachTouchBeforeItsFrameAndChecksTheHash) {
    Replay r;
    r.touches = {
        {2, {0, TouchPhase::Began, {5, 5}}}, {2, {0, TouchPhase::Ended, {6, 6}}}, {4, {1, TouchPhase::Began, {7, 7}}}};
    r.stateHash = 1000u + 6u;
    r.hashAfterFrames = 6;
    ReplayPlayer player(r, 0, FakeHash);
    std::vector<int> counts;
    for (int f = 0; f < 8; ++f) {
        player.FeedTouches();
        Frame();
        counts.push_back(Input::touchCount());
        player.AfterFrame();
        if (f < 5) {
            EXPECT_FALSE(player.HashMatch()) << "checked too early, frame " << f;
        }
    }
    // Frame 2: the press; frame 3: its release (the press and release of frame 2).
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(player.HashMatch(), true);

    Replay wrong = r;
    wrong.stateHash = 1u;
    // The same frames again, from frame 0 and with no touch held.
    engine::SessionState::Scope again;
    Time::UseClock(std::make_shared<SimulatedClock>());
    ReplayPlayer bad(wrong, 0, FakeHash);
    for (int f = 0; f < 8; ++f) {
        bad.FeedTouches();
        Frame();
        bad.AfterFrame();
    }
    EXPECT_EQ(bad.HashMatch(), false);
    EXPECT_EQ(bad.ObservedHash(), 1006u);
}

TEST_F(RecorderPlayerTest, PlaybackThatBeginsLateCountsFromItsOwnStart) {
    for (int f = 0; f < 10; ++f) Frame();
    Replay r;
    r.touches = {{0, {3, TouchPhase::Began, {1, 1}}}};
    ReplayPlayer player(r, Time::frameCount(), nullptr);
    player.FeedTouches();
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_FALSE(player.HashMatch()) << "no hash in the replay, nothing to check";
}

}  // namespace
}  // namespace engine
