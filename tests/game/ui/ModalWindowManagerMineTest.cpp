// The modal window: open, close and toggle against its state and the
// animator state it plays (sharp or cross-faded), the set-up's wiring of
// buttons to click events (also when the scene lists fewer than asked) and
// the copy of its texts.
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "game/ui/ModalWindowManagerMine.h"
#include "tests/engine/ui/UiTestSupport.h"

using Tolvane::UI::ModalWindowManagerMine;

namespace {

class ModalWindowTest : public uitest::UiFixture {
protected:
    ModalWindowTest() {
        QuietLog();
        engine::AnimatorSystem::Install();
    }

    // A window on a canvas group, with the shipped window controller.
    ModalWindowManagerMine* MakeWindow(bool withAnimator = true) {
        canvas = MakeCanvas();
        engine::RectTransform* rect = MakeRect("Window", *canvas, {0, 0}, {800, 600});
        engine::GameObject& go = rect->gameObject();
        go.AddComponent<engine::CanvasGroup>();
        if (withAnimator) {
            engine::LoadContext ctx;
            animator = go.AddComponent<engine::Animator>();
            animator->controller =
                engine::AssetCache::Load<engine::AnimatorController>("content/anim/ModalWindow.json", ctx);
        }
        return go.AddComponent<ModalWindowManagerMine>();
    }

    engine::Canvas* canvas = nullptr;
    engine::Animator* animator = nullptr;
};

// Requests that do not change the state are ignored; a sharp window jumps,
// another one blends over a tenth of the state.
TEST_F(ModalWindowTest, OpenCloseAndAnimateFollowIsOn) {
    for (const bool sharp : {false, true}) {
        SCOPED_TRACE(sharp ? "sharp" : "cross-faded");
        enginetest::StartCaseAfresh();
        ModalWindowManagerMine* w = MakeWindow();
        w->sharpAnimations = sharp;
        w->useCustomValues = true;
        Frame();
        EXPECT_TRUE(animator->IsInState("Hidden"));

        w->CloseWindow();
        EXPECT_FALSE(w->isOn);
        EXPECT_TRUE(animator->IsInState("Hidden")) << "closing a hidden window plays nothing";

        w->OpenWindow();
        EXPECT_TRUE(w->isOn);
        EXPECT_TRUE(animator->IsInState(ModalWindowManagerMine::kFadeIn));
        EXPECT_EQ(animator->isInTransition(), !sharp);
        Frame(30);
        const float shownAt = animator->normalizedTime();
        w->OpenWindow();
        EXPECT_EQ(animator->normalizedTime(), shownAt) << "opening a shown window starts nothing over";

        w->AnimateWindow();
        EXPECT_FALSE(w->isOn);
        EXPECT_TRUE(animator->IsInState(ModalWindowManagerMine::kFadeOut));
        w->AnimateWindow();
        EXPECT_TRUE(w->isOn);
        EXPECT_TRUE(animator->IsInState(ModalWindowManagerMine::kFadeIn));
    }
}

// A window without an animator logs once and still keeps its state.
TEST_F(ModalWindowTest, MissingAnimatorIsLoggedAndSkipped) {
    ModalWindowManagerMine* w = MakeWindow(/*withAnimator=*/false);
    w->useCustomValues = true;
    Frame();
    EXPECT_TRUE(engine::Log::Contains(
        "Modal Window - Cannot initalize the window due to missing 'Animator' variable. (window 'Window')"));
    w->AnimateWindow();
    EXPECT_TRUE(w->isOn);
}

// Button i fires onClick[i]; a count beyond the lists wires the pairs that
// exist and says so once.
TEST_F(ModalWindowTest, ButtonsFireTheirEventsAndAShortListIsWiredAsFarAsItGoes) {
    ModalWindowManagerMine* w = MakeWindow();
    auto* first = MakeControl<engine::Button>("First", *canvas, {-200, -500});
    auto* second = MakeControl<engine::Button>("Second", *canvas, {200, -500});
    w->numberOfButtons = 3;
    w->buttons = {engine::Ref<engine::Button>(first), engine::Ref<engine::Button>(second)};
    w->onClick.resize(2);
    ASSERT_TRUE(w->onClick[0].AddCall(*w, "OpenWindow"));
    ASSERT_TRUE(w->onClick[1].AddCall(*w, "CloseWindow"));
    w->useCustomValues = true;
    Frame();
    EXPECT_EQ(engine::Log::Count("3 buttons asked for, but only 2 buttons and 2 click events exist: 2 wired."), 1u);

    first->Press();
    EXPECT_TRUE(w->isOn);
    second->Press();
    EXPECT_FALSE(w->isOn);
}

// UpdateUI copies the texts and the icon; a missing target stops it with a
// warning; UpdateButtons sizes both lists to the count.
TEST_F(ModalWindowTest, UpdateUiAndUpdateButtons) {
    ModalWindowManagerMine* w = MakeWindow();
    engine::Image* icon = MakeImage("Icon", *w, {0, 200}, {100, 100});
    auto* title = MakeRect("Title", *w, {0, 100}, {600, 80})->gameObject().AddComponent<engine::Label>();
    auto* text = MakeRect("Text", *w, {0, 0}, {600, 80})->gameObject().AddComponent<engine::Label>();
    w->windowIcon = engine::Ref<engine::Image>(icon);
    w->windowTitle = engine::Ref<engine::Label>(title);
    w->windowDescription = engine::Ref<engine::Label>(text);
    w->iconShape = engine::IconShape::Pause;
    w->titleText = "PAUSED";
    w->numberOfButtons = 0;
    Frame();
    EXPECT_EQ(title->text, "PAUSED");
    EXPECT_EQ(text->text, "Description here");
    EXPECT_EQ(icon->icon, engine::IconShape::Pause);

    w->windowTitle = engine::Ref<engine::Label>();
    w->descriptionText = "changed";
    w->UpdateUI();
    EXPECT_TRUE(engine::Log::Contains("Modal Window - Cannot update the content due to missing variables."));
    EXPECT_EQ(text->text, "Description here") << "a window missing a target changes nothing";

    w->numberOfButtons = 3;
    w->UpdateButtons();
    EXPECT_EQ(w->buttons.size(), 3u);
    EXPECT_EQ(w->onClick.size(), 3u);
    EXPECT_EQ(w->onClick[0].CallCount(), 0u);
}

}  // namespace
