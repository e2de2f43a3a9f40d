#pragma once
// Time: the clock of the frame loop.
//
// All values in seconds. "Game time" follows the global time scale; "real
// time" (unscaled) does not. The clock is injectable: the app reads the
// monotonic clock, tests and tools a simulated clock that advances a fixed
// frame time, so a whole level plays deterministically.
#include <cstdint>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since some fixed origin; never decreases.
    virtual double Now() = 0;
};

class MonotonicClock final : public Clock {
public:
    double Now() override;
};

// Advances by `step` seconds each time Advance() is called; the frame loop
// advances it once per frame when the simulated clock is in use.
class SimulatedClock final : public Clock {
public:
    explicit SimulatedClock(double step = 1.0 / 60.0) : step_(step) {}
    double Now() override { return now_; }
    void Advance() { now_ += step_; }
    void Advance(double seconds) { now_ += seconds; }
    double Step() const { return step_; }
    void SetStep(double step) { step_ = step; }

private:
    double now_ = 0.0;
    double step_;
};

class Time {
public:
    // A frame runs at most this many fixed steps and drops the rest of its
    // backlog, so one stall never turns into a spiral of catch-up frames.
    static constexpr int kMaxFixedStepsPerFrame = 8;
    // A real frame longer than this is treated as this long (a debugger
    // break or a suspended laptop must not fast-forward the game).
    static constexpr double kMaxFrameDelta = 0.25;

    static float timeScale();
    // Negative scales are clamped to 0 and logged.
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);

    static float deltaTime();          // scaled frame time (0 in a pause)
    static float unscaledDeltaTime();  // real frame time
    static double time();              // game time since start
    static double unscaledTime();      // real time since start
    static double fixedTime();         // game time of the last fixed step
    // Game and real time since the active scene was loaded. Routine waits
    // count on these, so a level plays the same frames whether it is the
    // session's first scene or one loaded after others.
    static double timeSinceLevelLoad();
    static double unscaledTimeSinceLevelLoad();
    static std::int64_t frameCount();
    // True while FixedUpdate and the physics step run.
    static bool inFixedTimeStep();
    // True from BeginFrame to EndFrame (false for code that runs between
    // frames: a scene loaded before the first one, a test).
    static bool inFrame();

    // ---- driven by the frame loop ----
    static void UseClock(std::shared_ptr<Clock> clock);
    static Clock& GetClock();
    // Reads the clock and computes this frame's deltas. Returns the number of
    // fixed steps that fit into the accumulated game time (at most
    // kMaxFixedStepsPerFrame; the excess backlog is dropped).
    static int BeginFrame();
    static void BeginFixedStep();
    static void EndFixedStep();
    static void EndFrame();
    // A scene has been loaded: its clocks start at 0 and the fixed-step
    // backlog is dropped, so its first frames step the physics exactly as a
    // session that began with it does.
    static void StartLevelClocks();
};

}  // namespace engine
