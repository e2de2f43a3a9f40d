#pragma once
// Shared set-up of the tween suites: the shared engine fixture on a clock
// that moves only when a case says, and helpers to run frames and tween
// plain floats.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/support/EngineTest.h"

namespace tweentest {

inline constexpr float kFrame = 1.f / 60.f;  // seconds

class TweenFixture : public enginetest::EngineTest {
protected:
    // Step 0: only Frame() moves the clock, by exactly what a case asks.
    TweenFixture() : EngineTest(0.0) {}

    // One engine frame of `seconds` real time (tweens advance only when
    // the case installed the TweenSystem). The first frame after a reset
    // measures no time at all, so cases run one to start the clock.
    void Frame(double seconds = kFrame) {
        clock->Advance(seconds);
        engine::Engine::Get().RunFrame();
    }
    // Advances the tween pool alone, as game time and real time alike.
    static void Step(float seconds, int times = 1) {
        for (int i = 0; i < times; ++i) engine::Tweens::Update(seconds, seconds);
    }
};

inline engine::TweenHandle FloatTo(float& value, float end, float seconds) {
    return engine::Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end, seconds);
}

}  // namespace tweentest
