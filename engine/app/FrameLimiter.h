#pragma once
// FrameLimiter: holds the frame loop to a requested rate (60 frames per
// second) with vertical sync off.
//
// Deadlines advance by exactly one period, so the small overshoot of every
// sleep does not add up to a slower rate; a frame that runs more than a whole
// period late restarts the schedule from now instead of rushing the frames
// that follow (no burst after a stall). Seconds on the steady clock; the
// clock and the sleep can be replaced for tests.
#include <functional>

namespace engine {

class FrameLimiter {
public:
    using NowFn = std::function<double()>;             // seconds, never decreasing
    using SleepUntilFn = std::function<void(double)>;  // returns at or after the given time

    explicit FrameLimiter(double framesPerSecond = 60.0);
    FrameLimiter(double framesPerSecond, NowFn now, SleepUntilFn sleepUntil);

    // The schedule starts now: the next frame is due one period from now.
    void Start();
    // Called after a frame's work: returns when the next frame is due.
    void Wait();
    double Period() const { return period_; }

private:
    double period_;
    NowFn now_;
    SleepUntilFn sleepUntil_;
    double deadline_ = 0.0;
    bool started_ = false;
};

}  // namespace engine
