// The tween library inside real engine frames: the TweenSystem's clocks and
// routines that await tweens.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace tweentest {

// Awaits a tween and records the frame it resumed in.
class TweenAwaiter : public engine::Component {
    ZARNEL_COMPONENT(TweenAwaiter)
public:
    engine::Routine Await(engine::TweenHandle tween) {
        co_await engine::WaitForCompletion(tween);
        resumedFrame = engine::Time::frameCount();
        tweenActiveOnResume = tween.IsActive();
    }
    std::int64_t resumedFrame = -1;
    bool tweenActiveOnResume = true;
};
ZARNEL_REGISTER(TweenAwaiter, "TweenAwaiter") {}

namespace {

using engine::Ease;
using engine::TweenHandle;

class TweenFrames : public TweenFixture {
protected:
    void SetUp() override {
        engine::TweenSystem::Install();
        engine::TweenSystem::Install();  // twice is once
        Frame(0.0);                      // starts the clock: the first frame measures no time
    }
    TweenAwaiter& MakeAwaiter() {
        return *engine::World::Get().CreateGameObject("awaiter")->AddComponent<TweenAwaiter>();
    }
};

TEST_F(TweenFrames, RealTimeTweenRunsWhileTheTimeScaleIsZero) {
    float game = 0.f, real = 0.f;
    FloatTo(game, 1.f, 1.f).SetEase(Ease::Linear);
    FloatTo(real, 1.f, 1.f).SetEase(Ease::Linear).SetUpdate(true);
    engine::Time::SetTimeScale(0.f);
    Frame(0.25);
    Frame(0.25);
    EXPECT_EQ(game, 0.f);
    EXPECT_FLOAT_EQ(real, 0.5f);
    engine::Time::SetTimeScale(0.5f);  // slow motion stretches only game time
    Frame(0.25);
    Frame(0.25);
    EXPECT_FLOAT_EQ(game, 0.25f);
    EXPECT_FLOAT_EQ(real, 1.f);
}

TEST_F(TweenFrames, RoutineResumesTheFrameAfterTheTweenCompleted) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 1.f, 0.05f);
    TweenAwaiter& awaiter = MakeAwaiter();
    awaiter.StartRoutine(awaiter.Await(h));
    // Tweens advance after routines in a frame, so the await sees the
    // completion one frame later.
    std::int64_t completedFrame = -1;
    h.OnComplete([&] { completedFrame = engine::Time::frameCount(); });
    for (int i = 0; i < 6; ++i) Frame();
    ASSERT_GE(completedFrame, 0);
    EXPECT_EQ(awaiter.resumedFrame, completedFrame + 1);
    EXPECT_FALSE(awaiter.tweenActiveOnResume);
}

TEST_F(TweenFrames, RoutineResumesWhenTheTweenIsKilled) {
    float v = 0.f;
    TweenHandle h = FloatTo(v, 1.f, 10.f);
    TweenAwaiter& awaiter = MakeAwaiter();
    awaiter.StartRoutine(awaiter.Await(h));
    Frame();
    EXPECT_EQ(awaiter.resumedFrame, -1);
    h.Kill();
    const std::int64_t killedIn = engine::Time::frameCount();
    Frame();
    EXPECT_EQ(awaiter.resumedFrame, killedIn);
}

TEST_F(TweenFrames, AwaitingAGoneTweenStillWaitsForTheNextFrame) {
    TweenAwaiter& awaiter = MakeAwaiter();
    // Started between frames: the next frame to run is this one.
    const std::int64_t nextFrame = engine::Time::frameCount();
    awaiter.StartRoutine(awaiter.Await(TweenHandle()));
    EXPECT_EQ(awaiter.resumedFrame, -1);
    Frame();
    EXPECT_EQ(awaiter.resumedFrame, nextFrame);
}

TEST_F(TweenFrames, RoutineAwaitsATweenInsideASequence) {
    float a = 0.f, b = 0.f;
    TweenHandle first = FloatTo(a, 1.f, 0.1f);
    engine::Sequence s = engine::Sequence::Create().Append(first).Append(FloatTo(b, 1.f, 10.f));
    TweenAwaiter& awaiter = MakeAwaiter();
    awaiter.StartRoutine(awaiter.Await(first));
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_GE(awaiter.resumedFrame, 0);
    EXPECT_TRUE(s.IsActive());
}

}  // namespace
}  // namespace tweentest
