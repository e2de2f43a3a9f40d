// The camera fit to the screen's shape, the one fitter per scene, and the
// zoom of a fling. Frames are 1/60 s of simulated game time.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/level/CameraResizer.h"
#include "tests/support/EngineTest.h"

using Tolvane::Utils::CameraResizer;

namespace {

// Creates a camera with a fitter on a screen of a chosen size and checks the orthographic size
// that results, then drives the timed zoom through simulated frames. Each test starts with
// MakeCamera, because the fit is already expected when it returns, with no frame run in between.
// RunFor or a frame loop then moves the zoom forward. The screen, world, time scale, tweens and
// CameraResizer::instance are global state, so the order of calls matters: the screen size comes
// before the camera, and the time scale before the zoom it should hold still.
class CameraResizerTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override { engine::TweenSystem::Install(); }

    // A camera authored at `size`, created on a screen of width × height pixels.
    static CameraResizer* MakeCamera(int width, int height, float size = 5.f) {
        engine::Screen::SetSize(width, height);
        engine::World& world = engine::World::Get();
        world.BeginBatch();
        engine::GameObject* go = world.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        // The camera and its authored size are in place before the resizer is added, as the
        // resizer works from both.
        go->AddComponent<engine::Camera>()->orthographicSize = size;
        auto* resizer = go->AddComponent<CameraResizer>();
        world.EndBatch();
        return resizer;
    }
    static void RunFor(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product just under a whole number loses
        // none: 0.35 s gives 21 frames.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) engine::Engine::Get().RunFrame();
    }
};

TEST_F(CameraResizerTest, NarrowerScreensKeepTheDesignedWidthWiderOnesKeepTheSize) {
    struct Case {
        const char* name;
        int width, height;
        // The factor is the screen's height over width times 9/16: 2340 / 1080 × 0.5625 = 1.21875,
        // and 1600 / 720 × 0.5625 = 1.25, which makes 6.25.
        float size;  // fitted orthographic size for an authored 5
    };
    const Case cases[] = {
        {"9:16", 1080, 1920, 5.f},
        {"9:16 at another resolution", 720, 1280, 5.f},
        {"9:19.5", 1080, 2340, 5.f * 1.21875f},
        {"9:20", 720, 1600, 6.25f},
        {"3:4, wider", 1536, 2048, 5.f},
        {"square, wider", 1000, 1000, 5.f},
        {"landscape, wider", 1920, 1080, 5.f},
    };
    const float designedWidth = 2.f * 5.f * 9.f / 16.f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a scene without a fitter, since a second one would lose its object and
        // the instance check below would fail.
        enginetest::StartCaseAfresh();
        CameraResizer* resizer = MakeCamera(c.width, c.height);
        ASSERT_EQ(CameraResizer::instance.Get(), resizer);
        EXPECT_NEAR(resizer->cam()->orthographicSize, c.size, 1e-4f);
        EXPECT_FLOAT_EQ(resizer->cameraSize(), resizer->cam()->orthographicSize);
        // Never less than the designed width in view; exactly it when narrower.
        const float visibleWidth = 2.f * resizer->cam()->ViewHalfExtents().x;
        // Size 5 covers both the exact 9:16 shape and the wider ones, so there only a lower bound
        // holds: 3:4 shows 7.5 units against the designed 5.625.
        if (c.size > 5.f) {
            EXPECT_NEAR(visibleWidth, designedWidth, 1e-4f);
        } else {
            EXPECT_GE(visibleWidth, designedWidth - 1e-4f);
        }
    }
}

TEST_F(CameraResizerTest, TheFirstFitterOfAScenesKeepsTheJobALaterOneRemovesItsObject) {
    CameraResizer* first = MakeCamera(1080, 2340);
    CameraResizer* second = MakeCamera(1080, 2340, 7.f);
    EXPECT_EQ(CameraResizer::instance.Get(), first);
    EXPECT_FALSE(second->gameObject().IsAlive());
    // The first camera stays at 6.09375; scaling the fitted size a second time would give about
    // 7.43.
    EXPECT_NEAR(first->cam()->orthographicSize, 5.f * 1.21875f, 1e-4f) << "fitted once";

    engine::World::Get().SwitchScene("next", -1);
    EXPECT_EQ(CameraResizer::instance.Get(), nullptr) << "gone with its scene";
    CameraResizer* next = MakeCamera(1080, 1920);
    EXPECT_EQ(CameraResizer::instance.Get(), next);
}

TEST_F(CameraResizerTest, AZoomClosesInFromTheCurrentSizeAndReturnsToTheFittedOne) {
    CameraResizer* resizer = MakeCamera(1080, 1920);
    engine::Camera* cam = resizer->cam();
    resizer->ResizeCamera(0.5f, 0.2f, 0.3f);
    RunFor(0.2);
    // The 12 frames cover the closing-in phase, whose target is 0.5 × 5 = 2.5; the tolerance
    // allows for a frame's difference at the turning point.
    EXPECT_NEAR(cam->orthographicSize, 2.5f, 0.05f);
    // The way back takes 0.3 s, or 18 frames; 21 are run so that the tween has ended and its id is
    // free.
    RunFor(0.35);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.f);
    EXPECT_FALSE(engine::Tweens::IsTweening("Ztween_cam"));

    // A percent above 1 is 1: no closing in, and back at the fitted size.
    float largest = 0.f;
    resizer->ResizeCamera(1.5f, 0.2f, 0.2f);
    // The zoom lasts 0.4 s, or 24 frames, so 30 see it through. The largest size is taken on every
    // frame because the final size alone would not show a swing above 5.
    for (int i = 0; i < 30; ++i) {
        engine::Engine::Get().RunFrame();
        largest = std::max(largest, cam->orthographicSize);
    }
    EXPECT_FLOAT_EQ(largest, 5.f);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.f);
}

TEST_F(CameraResizerTest, AFlingDuringAZoomClosesInFurtherAndStillEndsAtTheFittedSize) {
    CameraResizer* resizer = MakeCamera(1080, 1920);
    engine::Camera* cam = resizer->cam();
    resizer->ResizeCamera(0.5f, 0.2f, 0.3f);
    // Six frames are half of the closing-in time, so the size lies strictly between 5 and 2.5 when
    // the second zoom starts.
    RunFor(0.1);
    const float partly = cam->orthographicSize;
    ASSERT_LT(partly, 5.f);
    ASSERT_GT(partly, 2.5f);
    resizer->ResizeCamera(0.5f, 0.2f, 0.3f);
    EXPECT_EQ(engine::Tweens::Count(), 1u) << "the first zoom was killed";
    RunFor(0.2);
    // The second zoom aims at half of the size it found, not half of the fitted one: from 4 it
    // would close in to 2. The return still goes to 5, not to the size at which it began.
    EXPECT_NEAR(cam->orthographicSize, 0.5f * partly, 0.05f);
    RunFor(0.35);
    EXPECT_FLOAT_EQ(cam->orthographicSize, 5.f);
}

TEST_F(CameraResizerTest, TheZoomFollowsTheTimeScale) {
    CameraResizer* resizer = MakeCamera(1080, 1920);
    engine::Time::SetTimeScale(0.f);
    resizer->ResizeCamera(0.5f, 0.2f, 0.3f);
    // The 60 frames run, but scaled time stands still, so the zoom neither moves nor ends and its
    // tween stays registered.
    RunFor(1.0);
    EXPECT_FLOAT_EQ(resizer->cam()->orthographicSize, 5.f);
    EXPECT_TRUE(engine::Tweens::IsTweening("Ztween_cam"));
    engine::Time::SetTimeScale(1.f);
    RunFor(0.2);
    EXPECT_LT(resizer->cam()->orthographicSize, 3.f);
}

}  // namespace
