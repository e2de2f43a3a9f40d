#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {
struct TimeState {
    std::shared_ptr<Clock> clock = std::make_shared<MonotonicClock>();
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    float deltaTime = 0.f;
    float unscaledDeltaTime = 0.f;
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    double levelTime = 0.0;
    double levelUnscaledTime = 0.0;
    double accumulator = 0.0;
    double lastNow = 0.0;
    bool started = false;
    bool inFixed = false;
    bool inFrame = false;
    std::int64_t frameCount = 0;
};
TimeState& S() { return SessionState::Current().Get<TimeState>(); }
}  // namespace

double MonotonicClock::Now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

float Time::timeScale() { return S().timeScale; }
void Time::SetTimeScale(float scale) {
    if (!(scale >= 0.f)) {  // negative or NaN
        Log::EngineWarning("Time scale " + FormatFloat(scale) + " is not allowed; using 0");
        scale = 0.f;
    }
    S().timeScale = scale;
}
float Time::fixedDeltaTime() { return S().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float step) {
    if (!(step >= 0.f) || !std::isfinite(step)) {
        Log::EngineWarning("Fixed step " + FormatFloat(step) + " is not allowed; using 0");
        step = 0.f;
    }
    S().fixedDeltaTime = step;
}
float Time::deltaTime() { return S().deltaTime; }
float Time::unscaledDeltaTime() { return S().unscaledDeltaTime; }
double Time::time() { return S().time; }
double Time::unscaledTime() { return S().unscaledTime; }
double Time::fixedTime() { return S().fixedTime; }
double Time::timeSinceLevelLoad() { return S().levelTime; }
double Time::unscaledTimeSinceLevelLoad() { return S().levelUnscaledTime; }
std::int64_t Time::frameCount() { return S().frameCount; }
bool Time::inFixedTimeStep() { return S().inFixed; }
bool Time::inFrame() { return S().inFrame; }

void Time::UseClock(std::shared_ptr<Clock> clock) {
    TimeState& s = S();
    s.clock = std::move(clock);
    s.started = false;
}
Clock& Time::GetClock() { return *S().clock; }

int Time::BeginFrame() {
    TimeState& s = S();
    s.inFrame = true;
    double now = s.clock->Now();
    double real = 0.0;
    // A simulated clock is the frame loop's own: each frame moves it on by
    // its step, the first one included, so frame n of a run always sits at
    // n steps of time. The frame lasts exactly its step, not the difference
    // of two clock readings, whose rounding would depend on how long the
    // session has run: a level then sees the same frame times whenever it
    // is loaded.
    if (auto* sim = dynamic_cast<SimulatedClock*>(s.clock.get())) {
        // Time the clock was moved on between frames (a test's stall) still
        // counts; it is exactly 0 when nothing did.
        const double between = s.started ? now - s.lastNow : 0.0;
        sim->Advance();
        now = sim->Now();
        real = between + sim->Step();
    } else {
        real = s.started ? now - s.lastNow : 0.0;
    }
    s.started = true;
    s.lastNow = now;
    real = std::clamp(real, 0.0, kMaxFrameDelta);
    s.unscaledDeltaTime = static_cast<float>(real);
    s.deltaTime = static_cast<float>(real * s.timeScale);
    s.unscaledTime += real;
    s.time += real * s.timeScale;
    s.levelUnscaledTime += real;
    s.levelTime += real * s.timeScale;
    s.accumulator += real * s.timeScale;
    if (s.fixedDeltaTime <= 0.f) {
        // A step of 0 runs no steps; the backlog would only explode.
        s.accumulator = 0.0;
        return 0;
    }
    // Compare with a small tolerance so 1/60 s frames against a 1/60 s step do
    // not lose a step to rounding.
    const double step = s.fixedDeltaTime;
    int steps = static_cast<int>(std::floor(s.accumulator / step + 1e-9));
    if (steps > kMaxFixedStepsPerFrame) {
        steps = kMaxFixedStepsPerFrame;
        s.accumulator = 0.0;
    } else {
        s.accumulator -= steps * step;
        if (s.accumulator < 0.0) s.accumulator = 0.0;
    }
    return steps;
}

void Time::BeginFixedStep() {
    TimeState& s = S();
    s.inFixed = true;
    s.fixedTime += s.fixedDeltaTime;
}
void Time::EndFixedStep() { S().inFixed = false; }
void Time::StartLevelClocks() {
    TimeState& s = S();
    s.levelTime = 0.0;
    s.levelUnscaledTime = 0.0;
    s.accumulator = 0.0;
}

void Time::EndFrame() {
    ++S().frameCount;
    S().inFrame = false;
}

}  // namespace engine
