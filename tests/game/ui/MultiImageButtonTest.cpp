// MultiImageButton under real touches: every active graphic of the button
// takes the state's colour (no multiplier), inactive ones are left alone,
// and the fade runs on real time — instant changes jump, a press at time
// scale 0 still fades.
#include <string>
#include <vector>

#include "engine/ui/Label.h"
#include "game/ui/MultiImageButton.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::Color;
using engine::TouchPhase;
using Tolvane::Components::MultiImageButton;

namespace {

class MultiImageButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        engine::Canvas* canvas = MakeCanvas();
        button = MakeControl<MultiImageButton>("Button", *canvas, {0, 0}, {300, 150});
        button->colors.normalColor = {0.9f, 0.1f, 0.1f, 1.f};
        button->colors.highlightedColor = {0.1f, 0.9f, 0.1f, 1.f};
        button->colors.pressedColor = {0.1f, 0.1f, 0.9f, 0.8f};
        button->colors.selectedColor = {0.5f, 0.5f, 0.1f, 1.f};
        button->colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.4f};
        button->colors.colorMultiplier = 2.f;  // never applied by this button
        button->colors.fadeDuration = 0.25f;
        engine::Image* icon = MakeImage("Icon", *button, {0, 0}, {60, 60});
        icon->raycastTarget = false;
        engine::RectTransform* caption = MakeRect("Caption", *button, {0, -50}, {300, 40});
        auto* label = caption->gameObject().AddComponent<engine::Label>();
        label->raycastTarget = false;
        hidden = MakeImage("Hidden", *button, {0, 0}, {10, 10});
        hidden->gameObject().SetActive(false);
        graphics = {button->image(), icon, label};
        // As a scene load does: the button is enabled with its children in place.
        button->gameObject().SetActive(false);
        button->gameObject().SetActive(true);
        Frame();
    }

    void ExpectAll(const Color& c, const std::string& why) {
        for (engine::Graphic* g : graphics) {
            EXPECT_NEAR(g->tint().r, c.r, 1e-4f) << why << ": " << g->name();
            EXPECT_NEAR(g->tint().g, c.g, 1e-4f) << why << ": " << g->name();
            EXPECT_NEAR(g->tint().b, c.b, 1e-4f) << why << ": " << g->name();
            EXPECT_NEAR(g->tint().a, c.a, 1e-4f) << why << ": " << g->name();
        }
    }
    // Lets every fade (0.25 s of real time) finish.
    static void Settle() { Frame(20); }

    MultiImageButton* button = nullptr;
    engine::Image* hidden = nullptr;
    std::vector<engine::Graphic*> graphics;
};

// Each state, reached the way a player reaches it, tints the plate, the
// icon and the caption alike with the block's colour as authored.
TEST_F(MultiImageButtonTest, EveryStateTintsEveryActiveGraphic) {
    ExpectAll(button->colors.normalColor, "enabled: normal at once");

    Touch(0, TouchPhase::Began, At({0, 400}));  // down elsewhere, then onto the button
    Touch(0, TouchPhase::Moved, At({0, 0}));
    Settle();
    ExpectAll(button->colors.highlightedColor, "finger over it, pressed elsewhere");
    Touch(0, TouchPhase::Ended, At({0, 0}));

    Touch(0, TouchPhase::Began, At({0, 0}));
    Settle();
    ExpectAll(button->colors.pressedColor, "pressed");

    Touch(0, TouchPhase::Ended, At({0, 0}));
    Settle();
    ExpectAll(button->colors.selectedColor, "clicked: selected");

    Tap(At({0, 600}));
    Settle();
    ExpectAll(button->colors.normalColor, "a press elsewhere deselects");

    button->interactable = false;
    Settle();
    ExpectAll(button->colors.disabledColor, "not interactable");

    EXPECT_EQ(hidden->tint(), Color::White()) << "an inactive child is not tinted";
}

// The fade runs on real time, so it goes on in a paused game; an instant
// change (code asking for one) does not fade at all.
TEST_F(MultiImageButtonTest, FadesOnRealTimeAndJumpsWhenInstant) {
    engine::Time::SetTimeScale(0.f);
    Touch(0, TouchPhase::Began, At({0, 0}));
    const Color& tint = button->image()->tint();
    EXPECT_TRUE(button->image()->isFading()) << "a press fades";
    EXPECT_GT(tint.b, button->colors.normalColor.b + 0.01f) << "the fade moved at time scale 0";
    EXPECT_LT(tint.b, button->colors.pressedColor.b - 0.01f) << "one frame is not the whole fade";
    Settle();
    ExpectAll(button->colors.pressedColor, "the fade ended at time scale 0");
    Touch(0, TouchPhase::Ended, At({0, 600}));  // released off it: no click, no selection

    button->interactable = false;
    button->Refresh(/*instant=*/true);
    ExpectAll(button->colors.disabledColor, "an instant change jumps");
    for (engine::Graphic* g : graphics) EXPECT_FALSE(g->isFading()) << g->name();
}

}  // namespace
