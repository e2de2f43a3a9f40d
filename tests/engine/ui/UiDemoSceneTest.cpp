// The UI demo scene, played headless as the app plays it: every control
// answers touches, the authored wiring runs, and the panel's animator plays
// on real time while the game is paused.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/app/HeadlessRunner.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

using engine::TouchPhase;

namespace {

// Plays the authored demo scene through a headless runner and checks the state of its components
// after injected touches. Tap and Drag turn a gesture into touches with one frame stepped after
// each, while Find and CentreOf look objects up by name. All checks share one scene in one test,
// so each step starts from the state the previous one left. Most of it runs at time scale 0, where
// only what uses real time still moves.
class UiDemoSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Emptied before loading, so the log check at the end of the test covers the scene load
        // and every step after it.
        engine::Log::ClearBuffer();
        engine::HeadlessOptions options;
        options.buildList = {"content/scenes/UiDemo.json"};
        options.persistent = std::vector<std::string>{};
        runner = std::make_unique<engine::HeadlessRunner>(options);
        std::string error;
        // A fatal failure here keeps the test body from running, so the test never plays a scene
        // that failed to load.
        ASSERT_TRUE(runner->LoadScene("content/scenes/UiDemo.json", &error)) << error;
    }
    void TearDown() override { runner.reset(); }
    // Null both when no object has the name and when the object lacks the component; callers
    // assert before they dereference.
    template <typename T>
    static T* Find(const char* name) {
        engine::GameObject* go = engine::World::Get().Find(name);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // A missing name gives (-1, -1) instead of a crash, so the failure shows up in the expectation
    // after the gesture.
    static glm::vec2 CentreOf(const char* name) {
        auto* rt = Find<engine::RectTransform>(name);
        return rt ? rt->ScreenRect().center() : glm::vec2(-1.f);
    }
    // Press and release go into separate frames, so the UI sees the finger down for one frame
    // before it lifts.
    void Tap(glm::vec2 at) {
        runner->InjectTouch(0, TouchPhase::Began, at);
        runner->Step();
        runner->InjectTouch(0, TouchPhase::Ended, at);
        runner->Step();
    }
    // The moves are evenly spaced and the last lands exactly on the target: 300 pixels in 6 steps
    // is 50 per frame. The release repeats that point and adds no movement.
    void Drag(glm::vec2 from, glm::vec2 to, int steps = 8) {
        runner->InjectTouch(0, TouchPhase::Began, from);
        runner->Step();
        for (int i = 1; i <= steps; ++i) {
            runner->InjectTouch(0, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / steps));
            runner->Step();
        }
        runner->InjectTouch(0, TouchPhase::Ended, to);
        runner->Step();
    }
    std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(UiDemoSceneTest, EveryControlAnswersWhilePaused) {
    runner->Step(40);  // the panel's opening animation: 0.45 s
    // Paused only once the opening animation is over; everything below has to work without game
    // time.
    engine::Time::SetTimeScale(0.f);
    auto* panel = Find<engine::CanvasGroup>("Panel");
    auto* dialog = Find<engine::Animator>("Dialog");
    ASSERT_TRUE(panel && dialog);
    EXPECT_FLOAT_EQ(panel->alpha, 1.f);
    EXPECT_TRUE(panel->blocksRaycasts);

    Tap(CentreOf("Close"));  // onClick → Animator.SetTrigger("closePanel")
    runner->Step(30);
    EXPECT_TRUE(dialog->IsInState("Closed"));
    EXPECT_FLOAT_EQ(panel->alpha, 0.f);
    EXPECT_FALSE(panel->blocksRaycasts);
    Tap(CentreOf("OpenButton"));
    runner->Step(40);
    EXPECT_FLOAT_EQ(panel->alpha, 1.f);

    auto* sw = Find<engine::Switch>("EffectsSwitch");
    auto* toggle = Find<engine::Toggle>("HintsToggle");
    ASSERT_TRUE(sw && toggle);
    // Both must start on: the tap then turns the switch off, which is the event wired to the
    // toggle.
    ASSERT_TRUE(sw->isOn && toggle->isOn);
    Tap(CentreOf("EffectsSwitch"));  // onTurnOff → the toggle's SetIsOn(false)
    EXPECT_FALSE(sw->isOn);
    EXPECT_FALSE(toggle->isOn);

    auto* slider = Find<engine::Slider>("Volume");
    ASSERT_TRUE(slider);
    const engine::UiRect track = Find<engine::RectTransform>("Volume")->ScreenRect();
    // Released 40 pixels left of the track, so the value has to be held at its low end instead of
    // following the finger beyond it.
    Drag(CentreOf("Handle"), {track.min.x - 40.f, track.center().y});
    EXPECT_FLOAT_EQ(slider->value, 0.f);

    auto* list = Find<engine::ScrollRect>("LevelList");
    auto* content = Find<engine::RectTransform>("Content");
    ASSERT_TRUE(list && content);
    const glm::vec2 middle = CentreOf("LevelList");
    Drag(middle, middle + glm::vec2(0.f, 300.f), 6);
    // Frames for the glide after the release to decay fully; the velocity is compared with exactly
    // zero below.
    runner->Step(180);
    EXPECT_GT(content->anchoredPosition.y, 250.f) << "scrolled up and glided on";
    EXPECT_EQ(list->velocity(), glm::vec2(0.f)) << "and came to rest";

    // The link of the rich-text label, under a finger on its word.
    auto* linkLabel = Find<engine::Label>("LinkText");
    ASSERT_TRUE(linkLabel);
    // Stays at (-1, -1) if no glyph qualifies, and the link lookup below then fails.
    glm::vec2 onLink{-1.f};
    for (const engine::RichGlyph& g : linkLabel->Layout().glyphs())
        if (g.link == 0 && g.texture) {
            // The middle of the glyph's ink in the label's own space; the transform then turns it
            // into the point handed to LinkIdAt.
            const glm::vec2 local = 0.5f * (g.inkMin + g.inkMax);
            onLink = glm::vec2(linkLabel->transform().TransformPoint({local.x, local.y, 0.f}));
            break;
        }
    EXPECT_EQ(linkLabel->LinkIdAt(onLink), "https://example.org/rules");
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_FALSE(engine::Log::Contains("rror")) << "no errors in the run";
}

}  // namespace
