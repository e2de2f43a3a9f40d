#pragma once
// EngineTest: the fixture the suites share. Every test already runs in a
// fresh engine session (tests/support/TestMain.cpp); this adds what most
// suites want on top of it: a simulated clock that moves `frameStep`
// seconds a frame, content read from the source tree, an empty log buffer,
// and frames to run. The log is the process's, not the session's, so the
// fixture puts it back (on, echoing) when a case is done.
//
//   class BallTest : public enginetest::EngineTest {};
//   class PhysicsTest : public enginetest::EngineTest {
//   protected:
//       PhysicsTest() : EngineTest(0.02) {}
//   };
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentPaths.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"

namespace enginetest {

class EngineTest : public ::testing::Test {
protected:
    explicit EngineTest(double frameStep = 1.0 / 60.0) : clock(std::make_shared<engine::SimulatedClock>(frameStep)) {
        engine::Time::UseClock(clock);
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        engine::Log::SetEnabled(true);  // a case before may have silenced the game's voice
        engine::Log::ClearBuffer();
    }

    // The session's objects end here, while the fixture's members they may
    // point at (counters, flags, journals) still exist; the session itself
    // ends after the fixture is gone.
    void TearDown() override {
        engine::SessionState::Current().DestroyObjects();
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(true);
    }

    // The game's log on and off the terminal: cases read it from the buffer.
    static void QuietLog() {
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
    }

    // Whole frames of the engine loop.
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine::Engine::Get().RunFrame();
    }

    std::shared_ptr<engine::SimulatedClock> clock;
};

// The shared fixture for suites that read the game's log: on, and off the
// terminal.
class QuietEngineTest : public EngineTest {
protected:
    explicit QuietEngineTest(double frameStep = 1.0 / 60.0) : EngineTest(frameStep) { QuietLog(); }
};

// For a table of cases played in one test: the next case starts with no
// object, routine or tween of the case before. The session's settings (the
// clock, the screen, the backends a fixture chose) stay.
inline void StartCaseAfresh() {
    engine::SessionState::Current().DestroyObjects();
    engine::Tweens::KillAll();
}

}  // namespace enginetest
