#include <gtest/gtest.h>

#include <vector>

#include "engine/app/FrameLimiter.h"

namespace engine {
namespace {

// A fake clock: frames "work" by advancing it, the limiter "sleeps" by
// jumping it forward (with a little overshoot, like a real sleep).
struct FakeTime {
    double now = 100.0;
    double overshoot = 0.0002;
    std::vector<double> frameStarts;
    FrameLimiter Make() {
        return FrameLimiter(
            60.0, [this] { return now; }, [this](double t) { now = std::max(now, t + overshoot); });
    }
};

TEST(FrameLimiter, HoldsSixtyFramesASecondWithoutDrift) {
    FakeTime t;
    FrameLimiter limiter = t.Make();
    limiter.Start();
    const double begin = t.now;
    for (int i = 0; i < 600; ++i) {
        t.now += 0.004;  // 4 ms of work
        limiter.Wait();
    }
    // 600 frames at 60 fps take 10 s: overshoots do not add up.
    EXPECT_NEAR(t.now - begin, 10.0, 0.001);
}

TEST(FrameLimiter, AStallRestartsTheScheduleInsteadOfRushing) {
    FakeTime t;
    FrameLimiter limiter = t.Make();
    limiter.Start();
    t.now += 0.5;  // a half-second hitch
    limiter.Wait();
    const double afterStall = t.now;
    t.now += 0.001;
    limiter.Wait();
    // The next frame still gets its whole period, no catch-up burst.
    EXPECT_NEAR(t.now - afterStall, 1.0 / 60.0, 0.0005);
}

TEST(FrameLimiter, ASlightlyLateFrameKeepsTheGrid) {
    FakeTime t;
    t.overshoot = 0;
    FrameLimiter limiter = t.Make();
    limiter.Start();
    const double begin = t.now;
    t.now += 0.020;  // 3.3 ms late
    limiter.Wait();
    t.now += 0.001;
    limiter.Wait();
    EXPECT_NEAR(t.now - begin, 2.0 / 60.0, 1e-9);
}

}  // namespace
}  // namespace engine
