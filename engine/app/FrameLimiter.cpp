/*
 * Paces a loop by sleeping up to a moving deadline. Wait reads the clock once and then sleeps,
 * keeps the schedule or restarts it, depending on how late the frame is. The clock and sleep
 * functions must share one time base.
 */
#include "engine/app/FrameLimiter.h"

#include <chrono>
#include <thread>

namespace engine {
namespace {
double SteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
void SteadySleepUntil(double t) {
    using namespace std::chrono;
    std::this_thread::sleep_until(steady_clock::time_point(duration_cast<steady_clock::duration>(duration<double>(t))));
}
}  // namespace

FrameLimiter::FrameLimiter(double framesPerSecond) : FrameLimiter(framesPerSecond, SteadyNow, SteadySleepUntil) {}

// A rate of zero or less gives a period of 0, so the deadline is never ahead of a non-decreasing
// clock and Wait does not sleep.
FrameLimiter::FrameLimiter(double framesPerSecond, NowFn now, SleepUntilFn sleepUntil)
    : period_(framesPerSecond > 0.0 ? 1.0 / framesPerSecond : 0.0),
      now_(std::move(now)),
      sleepUntil_(std::move(sleepUntil)) {}

void FrameLimiter::Start() {
    deadline_ = now_() + period_;
    started_ = true;
}

void FrameLimiter::Wait() {
    if (!started_) {
        Start();
        return;
    }
    const double now = now_();
    if (now < deadline_) {
        sleepUntil_(deadline_);
        deadline_ += period_;
    } else if (now - deadline_ > period_) {
        // With a 10 ms period and a deadline of 100 ms, arriving at 115 sets 125; arriving at 104
        // takes the branch below and sets 110.
        deadline_ = now + period_;
    } else {
        // A little late: the next deadline stays on the grid and the next
        // frame makes up the difference.
        deadline_ += period_;
    }
}

}  // namespace engine
