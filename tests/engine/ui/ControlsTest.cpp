// Controls under real touches: what counts as a click, colour-block fades
// on real time, the state-transition hook, switches, sliders and toggles.
#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::Button;
using engine::SelectionState;
using engine::TouchPhase;

namespace {

class ControlsTest : public uitest::UiFixture {
protected:
    Button* MakeCountingButton(const char* name, engine::Component& parent, glm::vec2 pos, int& clicks) {
        auto* b = MakeControl<Button>(name, parent, pos, {200, 100});
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
};

// A click is a finger down and up on the same control with no drag taken
// in between; anything else is no click.
TEST_F(ControlsTest, ClickIsDownAndUpOnTheSameElement) {
    engine::Canvas* canvas = MakeCanvas();
    int a = 0, b = 0, listed = 0;
    Button* buttonA = MakeCountingButton("A", *canvas, {0, 0}, a);
    MakeCountingButton("B", *canvas, {0, 300}, b);
    // A button inside a vertical scroll view: the view takes its drags.
    engine::Image* view = MakeImage("View", *canvas, {0, -500}, {400, 400});
    auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
    engine::RectTransform* content = MakeRect("Content", *view, {0, 0}, {400, 800});
    scroll->content = engine::Ref<engine::RectTransform>(content);
    scroll->movementType = engine::MovementType::Unrestricted;
    scroll->inertia = false;
    MakeCountingButton("Listed", *content, {0, 0}, listed);
    Frame();

    Tap(At({0, 0}));
    EXPECT_EQ(a, 1) << "tap";

    Touch(0, TouchPhase::Began, At({0, 0}));
    Touch(0, TouchPhase::Moved, At({6, 4}));  // under the drag threshold
    Touch(0, TouchPhase::Ended, At({6, 4}));
    EXPECT_EQ(a, 2) << "a wobble is still a click";

    Touch(0, TouchPhase::Began, At({0, 0}));
    Touch(0, TouchPhase::Ended, At({0, 300}));
    EXPECT_EQ(a, 2) << "released on another button";
    EXPECT_EQ(b, 0) << "pressed elsewhere";

    Touch(0, TouchPhase::Began, At({0, 0}));
    Touch(0, TouchPhase::Moved, At({0, 200}));
    Touch(0, TouchPhase::Ended, At({0, 200}));
    EXPECT_EQ(a, 2) << "released off the button";

    Touch(0, TouchPhase::Began, At({0, -500}));
    Touch(0, TouchPhase::Moved, At({0, -460}));
    Touch(0, TouchPhase::Moved, At({0, -500}));
    Touch(0, TouchPhase::Ended, At({0, -500}));
    EXPECT_EQ(listed, 0) << "a drag taken by the scroll view";
    Tap(At({0, -500}));
    EXPECT_EQ(listed, 1) << "a plain tap in the list";

    Touch(0, TouchPhase::Began, At({0, 0}));
    Touch(0, TouchPhase::Canceled, At({0, 0}));
    EXPECT_EQ(a, 2) << "cancelled";

    buttonA->interactable = false;
    Tap(At({0, 0}));
    buttonA->interactable = true;
    auto* group = canvas->gameObject().AddComponent<engine::CanvasGroup>();
    group->interactable = false;
    Tap(At({0, 0}));
    EXPECT_EQ(a, 2) << "not interactable";
    group->interactable = true;
    Tap(At({0, 0}));
    EXPECT_EQ(a, 3);
}

// Authored calls run on click as code listeners do.
TEST_F(ControlsTest, ButtonRunsAuthoredCalls) {
    engine::Canvas* canvas = MakeCanvas();
    auto* button = MakeControl<Button>("Button", *canvas);
    auto* toggle = MakeControl<engine::Toggle>("Toggle", *canvas, {0, 400});
    toggle->isOn = false;
    ASSERT_TRUE(button->onClick.AddCall(*toggle, "SetIsOn", true));
    Frame();
    Tap(At({0, 0}));
    EXPECT_TRUE(toggle->isOn);
}

// With the game paused (time scale 0) a press still cross-fades the target
// graphic's tint, over fadeDuration seconds of real time; the authored colour
// is never touched.
TEST_F(ControlsTest, ColorBlockFadesOnRealTimeWhilePaused) {
    engine::Canvas* canvas = MakeCanvas();
    auto* button = MakeControl<Button>("Button", *canvas);
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.f};
    button->colors.selectedColor = {0.8f, 0.8f, 0.8f, 1.f};
    button->colors.fadeDuration = 0.2f;
    auto* image = button->GetComponent<engine::Image>();
    image->color = {1.f, 0.f, 0.f, 1.f};
    engine::Time::SetTimeScale(0.f);
    Frame();
    EXPECT_EQ(image->tint(), engine::Color::White());

    Touch(0, TouchPhase::Began, At({0, 0}));  // first sixtieth of the fade
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Pressed);
    Frame(5);  // 6/60 s = half of 0.2 s
    EXPECT_NEAR(image->tint().r, 0.75f, 1e-3f);
    Frame(7);
    EXPECT_FLOAT_EQ(image->tint().r, 0.5f);
    EXPECT_FALSE(image->isFading());
    EXPECT_EQ(engine::Time::time(), 0.0) << "no game time passed";
    EXPECT_EQ(image->color, engine::Color(1.f, 0.f, 0.f, 1.f));

    // Released: the click selected it, so it fades to the selected colour.
    Touch(0, TouchPhase::Ended, At({0, 0}));
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Selected);
    Frame(12);
    EXPECT_FLOAT_EQ(image->tint().r, 0.8f);
}

// A subclass hears every change of visual state, with instant set on
// enabling, and its override replaces the default tint.
TEST_F(ControlsTest, StateTransitionHookSeesEveryChange) {
    struct Recording final : Button {
        std::vector<std::pair<SelectionState, bool>> seen;
        void DoStateTransition(SelectionState state, bool instant) override { seen.emplace_back(state, instant); }
    };
    engine::Canvas* canvas = MakeCanvas();
    auto* group = canvas->gameObject().AddComponent<engine::CanvasGroup>();
    engine::Image* image = MakeImage("Button", *canvas, {0, 0}, {200, 100});
    auto* button = image->gameObject().AddComponent<Recording>();
    MakeImage("Elsewhere", *canvas, {0, 500}, {200, 100});
    Frame();
    Touch(0, TouchPhase::Began, At({0, 0}));
    Touch(0, TouchPhase::Ended, At({0, 0}));
    Tap(At({0, 500}));            // a press elsewhere deselects
    group->interactable = false;  // noticed by the frame's evaluation
    Frame();
    group->interactable = true;
    Frame();
    using S = SelectionState;
    const std::vector<std::pair<S, bool>> expected = {{S::Normal, true},  {S::Pressed, false},  {S::Selected, false},
                                                      {S::Normal, false}, {S::Disabled, false}, {S::Normal, false}};
    EXPECT_EQ(button->seen, expected);
    EXPECT_EQ(image->tint(), engine::Color::White()) << "the override replaced the tint";
}

// Showing a state without events raises nothing; a change with events
// raises the value event and the on/off event once; the knob slides on
// real time even while paused.
TEST_F(ControlsTest, SwitchShowsStatesWithOrWithoutEvents) {
    engine::Canvas* canvas = MakeCanvas();
    auto* sw = MakeControl<engine::Switch>("Switch", *canvas, {0, 0}, {200, 100});
    engine::RectTransform* knob = MakeRect("Knob", *sw, {0, 0}, {80, 80});
    sw->knob = engine::Ref<engine::RectTransform>(knob);
    sw->knobMargin = 10.f;
    int changed = 0, on = 0, off = 0;
    bool last = false;
    sw->onValueChanged.AddListener([&](bool v) {
        ++changed;
        last = v;
    });
    sw->onTurnOn.AddListener([&] { ++on; });
    sw->onTurnOff.AddListener([&] { ++off; });

    sw->SetIsOn(true, false);
    EXPECT_TRUE(sw->isOn);
    EXPECT_EQ(changed + on + off, 0) << "shown without events";
    EXPECT_FLOAT_EQ(sw->knobPosition(), 1.f) << "before its first frame the knob jumps";
    sw->SetIsOn(true, true);
    EXPECT_EQ(changed + on + off, 0) << "already on";
    Frame();
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, 50.f);
    sw->SetIsOn(false, true);
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(last);
    EXPECT_EQ(off, 1);
    EXPECT_EQ(on, 0);

    engine::Time::SetTimeScale(0.f);
    Frame(10);  // 0.15 s of real time
    EXPECT_FLOAT_EQ(sw->knobPosition(), 0.f);
    EXPECT_FLOAT_EQ(knob->anchoredPosition.x, -50.f);
    Tap(At({0, 0}));  // the press frame and the release frame
    EXPECT_TRUE(sw->isOn);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(on, 1);
    EXPECT_GT(sw->knobPosition(), 0.f);
    EXPECT_LT(sw->knobPosition(), 1.f) << "still sliding";
    Frame(10);
    EXPECT_FLOAT_EQ(sw->knobPosition(), 1.f);
}

// Values keep to the range and, with wholeNumbers, to whole numbers; only
// a change raises the event.
TEST_F(ControlsTest, SliderClampsAndRounds) {
    struct Case {
        float min, max;
        bool whole;
        float in, out;
    };
    const Case cases[] = {
        {0, 10, true, 4.4f, 4},      {0, 10, true, 4.6f, 5},
        {0, 10, false, 4.4f, 4.4f},  {0, 10, false, -3, 0},
        {0, 10, true, 12, 10},       {0.5f, 3.5f, true, 0.6f, 1},
        {0.5f, 3.5f, true, 3.4f, 3}, {0, 10, false, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    engine::Canvas* canvas = MakeCanvas();
    auto* slider = MakeControl<engine::Slider>("Slider", *canvas, {0, 0}, {1000, 50});
    for (const Case& c : cases) {
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValue(c.in, false);
        EXPECT_FLOAT_EQ(slider->value, c.out) << c.in << " in " << c.min << ".." << c.max << (c.whole ? " whole" : "");
    }
    int events = 0;
    slider->onValueChanged.AddListener([&](float) { ++events; });
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    slider->SetValue(5, true);
    slider->SetValue(5.2f, true);
    EXPECT_EQ(events, 1) << "5.2 rounds to the value it has";
}

// Pressing and dragging along the slider sets the value under the finger,
// from the first move; the fill and handle anchors follow.
TEST_F(ControlsTest, SliderFollowsTheFinger) {
    engine::Canvas* canvas = MakeCanvas();
    auto* slider = MakeControl<engine::Slider>("Slider", *canvas, {0, 0}, {1000, 50});
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    engine::RectTransform* fill = MakeRect("Fill", *slider);
    fill->anchorMin = {0, 0};
    fill->anchorMax = {0, 1};
    fill->sizeDelta = {0, 0};
    slider->fillRect = engine::Ref<engine::RectTransform>(fill);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
    Frame();

    Touch(0, TouchPhase::Began, At({-250, 0}));  // a quarter along: 2.5 rounds to 3
    EXPECT_FLOAT_EQ(slider->value, 3.f);
    Touch(0, TouchPhase::Moved, At({-196, 0}));  // 3.04: no change
    Touch(0, TouchPhase::Moved, At({100, 0}));   // 6
    Touch(0, TouchPhase::Moved, At({900, 0}));   // past the end: 10
    Touch(0, TouchPhase::Ended, At({900, 0}));
    EXPECT_EQ(values, (std::vector<float>{3.f, 6.f, 10.f}));
    Frame();
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 1.f);
    EXPECT_NEAR(fill->ScreenRect().size.x, 1000.f, 1e-3f);

    slider->direction = engine::SliderDirection::RightToLeft;
    Tap(At({-250, 0}));
    EXPECT_FLOAT_EQ(slider->value, 8.f);  // 7.5 rounds up
    EXPECT_FLOAT_EQ(fill->anchorMin.x, 0.2f);
}

// In a group that must keep one on, turning one on turns the others off and
// a click on the one that is on keeps it on.
TEST_F(ControlsTest, ToggleGroupKeepsOneOn) {
    engine::Canvas* canvas = MakeCanvas();
    auto* group = MakeRect("Group", *canvas, {0, 0}, {1000, 1000})->gameObject().AddComponent<engine::ToggleGroup>();
    auto* a = MakeControl<engine::Toggle>("A", *canvas, {0, 0});
    auto* b = MakeControl<engine::Toggle>("B", *canvas, {0, 300});
    engine::Image* check = MakeImage("Check", *b, {0, 0}, {50, 50});
    b->graphic = engine::Ref<engine::Graphic>(check);
    a->group = b->group = engine::Ref<engine::ToggleGroup>(group);
    a->isOn = true;
    b->isOn = false;
    int aEvents = 0, bEvents = 0;
    a->onValueChanged.AddListener([&](bool) { ++aEvents; });
    b->onValueChanged.AddListener([&](bool) { ++bEvents; });
    a->SetEnabled(false);
    a->SetEnabled(true);
    b->SetEnabled(false);
    b->SetEnabled(true);  // both join the group
    Frame();
    EXPECT_FLOAT_EQ(check->tint().a, 0.f);

    Tap(At({0, 300}));
    EXPECT_TRUE(b->isOn);
    EXPECT_FALSE(a->isOn);
    EXPECT_EQ(aEvents, 1);
    EXPECT_EQ(bEvents, 1);
    Frame(6);
    EXPECT_FLOAT_EQ(check->tint().a, 1.f) << "the check mark faded in";

    Tap(At({0, 300}));
    EXPECT_TRUE(b->isOn) << "the last one on stays on";
    EXPECT_EQ(bEvents, 1);
}

}  // namespace

namespace {

// A value event's authored call without an "arg" receives the new value
// when its method takes one of that type; with an "arg" it gets that.
TEST_F(ControlsTest, ValueEventsPassTheValueToAuthoredCalls) {
    engine::Canvas* canvas = MakeCanvas();
    auto* source = MakeControl<engine::Slider>("Source", *canvas, {0, 0}, {1000, 50});
    auto* follower = MakeControl<engine::Slider>("Follower", *canvas, {0, 300}, {1000, 50});
    auto* fixed = MakeControl<engine::Slider>("Fixed", *canvas, {0, 600}, {1000, 50});
    for (engine::Slider* s : {source, follower, fixed}) s->maxValue = 10;
    ASSERT_TRUE(source->onValueChanged.calls().AddCall(*follower, "SetValue"));
    ASSERT_TRUE(source->onValueChanged.calls().AddCall(*fixed, "SetValue", 2.5f));
    float heard = -1.f;
    source->onValueChanged.AddListener([&](float v) { heard = v; });
    source->SetValue(7.f);
    EXPECT_FLOAT_EQ(follower->value, 7.f);
    EXPECT_FLOAT_EQ(fixed->value, 2.5f);
    EXPECT_FLOAT_EQ(heard, 7.f);

    auto* sw = MakeControl<engine::Switch>("Switch", *canvas, {0, -300});
    auto* toggle = MakeControl<engine::Toggle>("Toggle", *canvas, {0, -600});
    ASSERT_TRUE(sw->onValueChanged.calls().AddCall(*toggle, "SetIsOn"));
    sw->SetIsOn(true);
    EXPECT_TRUE(toggle->isOn);
    sw->SetIsOn(false);
    EXPECT_FALSE(toggle->isOn);
}

}  // namespace
