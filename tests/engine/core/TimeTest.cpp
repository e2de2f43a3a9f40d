// The frame clock: scaled and real deltas, the frame count, and how many
// fixed steps each frame runs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/SessionState.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using engine::Time;

class Clock : public CoreTest {
protected:
    // One frame of `seconds` of real time; returns its fixed steps.
    int FrameOf(double seconds) {
        clock->SetStep(seconds);
        return engine::Engine::Get().RunFrame();
    }
};

TEST_F(Clock, EveryFrameAdvancesScaledAndRealTimeAndTheCount) {
    Time::SetTimeScale(0.5f);
    EXPECT_EQ(Time::frameCount(), 0);
    Frames(1);  // the first frame of a simulated clock is a whole step too
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.f / 64.f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.f / 128.f);
    Frames(63);
    EXPECT_EQ(Time::frameCount(), 64);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
    EXPECT_DOUBLE_EQ(Time::time(), 0.5);
    Time::SetTimeScale(0.f);
    Frames(1);
    EXPECT_EQ(Time::deltaTime(), 0.f);
    EXPECT_DOUBLE_EQ(Time::time(), 0.5);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0 + 1.0 / 64.0);
}

TEST_F(Clock, AFrameCallSeesThisFramesValues) {
    auto* go = Make("go");
    CoreProbe* p = AddProbe(*go, "P");
    std::vector<std::int64_t> seen;
    p->onUpdate = [&] { seen.push_back(Time::frameCount()); };
    Frames(3);
    EXPECT_EQ(seen, (std::vector<std::int64_t>{0, 1, 2}));
}

TEST_F(Clock, ANegativeOrNotANumberScaleIsClampedToZeroAndLogged) {
    for (float bad : {-1.f, -0.001f, std::numeric_limits<float>::quiet_NaN()}) {
        engine::Log::ClearBuffer();
        Time::SetTimeScale(1.f);
        Time::SetTimeScale(bad);
        EXPECT_EQ(Time::timeScale(), 0.f) << bad;
        EXPECT_TRUE(engine::Log::Contains("Time scale")) << bad;
    }
    Time::SetTimeScale(0.75f);
    EXPECT_EQ(Time::timeScale(), 0.75f);
}

TEST_F(Clock, AStepOfZeroRunsNoStepsAndKeepsNoBacklog) {
    Time::SetFixedDeltaTime(0.f);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(FrameOf(0.02), 0);
    Time::SetFixedDeltaTime(0.02f);
    // A second of zero-step frames must not come back as a burst of steps.
    EXPECT_EQ(FrameOf(0.02), 1);
}

TEST_F(Clock, AtMostEightStepsAFrameAndTheRestOfTheBacklogIsDropped) {
    Time::SetFixedDeltaTime(0.02f);
    EXPECT_EQ(FrameOf(0.2), 8);   // ten steps' worth
    EXPECT_EQ(FrameOf(0.02), 1);  // not 3: the two left over were dropped
    EXPECT_EQ(FrameOf(0.16), 8);  // exactly eight fit: nothing dropped, nothing left
    EXPECT_EQ(FrameOf(0.01), 0);
    EXPECT_EQ(FrameOf(0.01), 1);
}

TEST_F(Clock, FixedStepsFollowTheScaleAndCountFixedTime) {
    auto* go = Make("go");
    CoreProbe* p = AddProbe(*go, "P");
    int steps = 0;
    p->onFixedUpdate = [&] {
        EXPECT_TRUE(Time::inFixedTimeStep());
        ++steps;
    };
    Time::SetFixedDeltaTime(1.f / 128.f);
    Frames(1);  // Start runs after this frame's steps
    steps = 0;
    Frames(64);
    EXPECT_EQ(steps, 128);
    Time::SetTimeScale(0.25f);
    steps = 0;
    Frames(64);
    EXPECT_EQ(steps, 32);
    EXPECT_DOUBLE_EQ(Time::fixedTime(), 162.0 / 128.0);  // every step so far, the first frame's two too
    EXPECT_FALSE(Time::inFixedTimeStep());
}

TEST_F(Clock, AStallCountsAsAQuarterSecondAtMost) {
    Frames(1);
    clock->Advance(30.0);  // the process was stopped for half a minute
    Frames(1);
    EXPECT_DOUBLE_EQ(Time::unscaledDeltaTime(), Time::kMaxFrameDelta);
    EXPECT_DOUBLE_EQ(Time::time(), 1.0 / 64.0 + Time::kMaxFrameDelta);
}

TEST_F(Clock, ANewSessionStartsFromTheDefaults) {
    Time::SetTimeScale(0.3f);
    Time::SetFixedDeltaTime(0.006f);
    Frames(3);
    engine::SessionState::Scope next;
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0);
}

}  // namespace
}  // namespace coretest
