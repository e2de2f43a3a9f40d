// Pointer hits: which element a screen point finds, through canvas groups,
// rect masks, raycastTarget and the order of canvases.
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask2D.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::CanvasGroup;
using engine::UI;
using engine::UiHit;

namespace {

class PointerHitTest : public uitest::UiFixture {
protected:
    std::string HitName(glm::vec2 screen) {
        engine::UiSystem::LayoutAll();
        UiHit hit;
        return UI::Raycast(screen, hit) ? hit.object->name : std::string("none");
    }
};

// A panel (with its own group) over a background image; a button image in
// the panel. Groups on the outer and inner level decide what the point at
// the button finds.
TEST_F(PointerHitTest, CanvasGroupsDecideWhatBlocks) {
    struct Case {
        const char* name;
        bool outerBlocks, outerInteractable;
        bool innerBlocks, innerIgnoresParents;
        bool buttonTarget;
        const char* expected;
    };
    const Case cases[] = {
        {"all blocking", true, true, true, false, true, "Button"},
        {"not interactable still blocks", true, false, true, false, true, "Button"},
        {"inner group lets hits through to the panel", true, true, false, false, true, "Panel"},
        {"outer group switches the whole panel off", false, true, true, false, true, "Background"},
        {"inner group ignoring its parent blocks again", false, true, true, true, true, "Button"},
        {"not a raycast target falls to the panel", true, true, true, false, false, "Panel"},
    };
    engine::Canvas* canvas = MakeCanvas();
    MakeImage("Background", *canvas, {0, 0}, {1080, 1920});
    engine::Image* outerPanel = MakeImage("Panel", *canvas, {0, 0}, {600, 600});
    auto* outer = outerPanel->gameObject().AddComponent<CanvasGroup>();
    engine::RectTransform* innerBox = MakeRect("Inner", *outerPanel, {0, 0}, {400, 400});
    auto* inner = innerBox->gameObject().AddComponent<CanvasGroup>();
    engine::Image* button = MakeImage("Button", *innerBox, {0, 0}, {200, 100});
    for (const Case& c : cases) {
        outer->blocksRaycasts = c.outerBlocks;
        outer->interactable = c.outerInteractable;
        inner->blocksRaycasts = c.innerBlocks;
        inner->ignoreParentGroups = c.innerIgnoresParents;
        button->raycastTarget = c.buttonTarget;
        EXPECT_EQ(HitName(At({0, 0})), c.expected) << c.name;
    }
    // The panel's group: with blocksRaycasts off nothing of the panel is hit,
    // even where only the panel itself lies.
    outer->blocksRaycasts = false;
    inner->ignoreParentGroups = false;
    EXPECT_EQ(HitName(At({250, 250})), "Background");
    EXPECT_EQ(HitName(At({0, 2000})), "none");
}

// Nested groups multiply alpha and AND the flags; ignoreParentGroups starts afresh.
TEST_F(PointerHitTest, NestedGroupsCombine) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* a = MakeRect("A", *canvas);
    engine::RectTransform* b = MakeRect("B", *a);
    engine::RectTransform* c = MakeRect("C", *b);
    auto* ga = a->gameObject().AddComponent<CanvasGroup>();
    auto* gb = b->gameObject().AddComponent<CanvasGroup>();
    ga->alpha = 0.5f;
    ga->interactable = false;
    gb->alpha = 0.5f;
    CanvasGroup::Combined at = CanvasGroup::At(c->gameObject());
    EXPECT_FLOAT_EQ(at.alpha, 0.25f);
    EXPECT_FALSE(at.interactable);
    EXPECT_TRUE(at.blocksRaycasts);
    gb->ignoreParentGroups = true;
    at = CanvasGroup::At(c->gameObject());
    EXPECT_FLOAT_EQ(at.alpha, 0.5f);
    EXPECT_TRUE(at.interactable);
}

// The topmost canvas answers first: a higher sortOrder over a lower one
// whatever the order they were made in, and any overlay over a camera canvas.
TEST_F(PointerHitTest, TopmostCanvasWins) {
    engine::GameObject* camGo = engine::World::Get().CreateGameObject("Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0.f, 0.f, -10.f});
    camGo->AddComponent<engine::Camera>()->orthographicSize = 5.f;

    engine::Canvas* dialog = MakeCanvas("Dialog", 10);
    MakeImage("DialogBox", *dialog, {0, 0}, {300, 300});
    engine::Canvas* hud = MakeCanvas("Hud", 0);
    MakeImage("HudButton", *hud, {0, 0}, {500, 500});
    engine::Canvas* background = MakeCanvas("Background", 50);
    background->renderMode = engine::CanvasRenderMode::Camera;
    MakeImage("BackgroundImage", *background, {0, 0}, {1080, 1920});

    EXPECT_EQ(HitName(At({0, 0})), "DialogBox");
    EXPECT_EQ(HitName(At({200, 0})), "HudButton");
    EXPECT_EQ(HitName(At({400, 0})), "BackgroundImage");

    dialog->sortOrder = -1;
    EXPECT_EQ(HitName(At({0, 0})), "HudButton");
    hud->gameObject().SetActive(false);
    EXPECT_EQ(HitName(At({0, 0})), "DialogBox");
}

// Elements outside a rect mask are not hit where the mask cuts them; the
// later sibling is over the earlier one; inactive objects are never hit.
TEST_F(PointerHitTest, MasksSiblingsAndInactiveObjects) {
    engine::Canvas* canvas = MakeCanvas();
    engine::Image* viewport = MakeImage("Viewport", *canvas, {0, 0}, {400, 400});
    viewport->gameObject().AddComponent<engine::RectMask2D>();
    MakeImage("Inside", *viewport, {0, 0}, {800, 100});
    engine::Image* over = MakeImage("Over", *viewport, {100, 0}, {100, 100});
    EXPECT_EQ(HitName(At({100, 0})), "Over");
    EXPECT_EQ(HitName(At({-100, 0})), "Inside");
    EXPECT_EQ(HitName(At({300, 0})), "none");  // Inside reaches here, the mask does not
    over->gameObject().SetActive(false);
    EXPECT_EQ(HitName(At({100, 0})), "Inside");
}

// IsPointerOverGameObject asks about this frame's touch of that finger, so
// game code can ask in Update of the frame the touch began.
TEST_F(PointerHitTest, IsPointerOverGameObjectFollowsTheFinger) {
    engine::Canvas* canvas = MakeCanvas();
    MakeImage("Pause", *canvas, {0, 800}, {200, 200});
    EXPECT_TRUE(UI::IsPointerOverUI(At({0, 800}))) << "answered before the canvas ever laid out or drew";
    Frame();
    engine::Input::Inject(0, engine::TouchPhase::Began, At({0, 800}));
    engine::Input::Inject(1, engine::TouchPhase::Began, At({0, 0}));
    Frame();
    EXPECT_TRUE(UI::IsPointerOverGameObject(0));
    EXPECT_FALSE(UI::IsPointerOverGameObject(1));
    EXPECT_FALSE(UI::IsPointerOverGameObject(7));  // no such finger this frame
    EXPECT_TRUE(UI::IsPointerOverUI(At({50, 850})));
    EXPECT_FALSE(UI::IsPointerOverUI(At({150, 850})));
}

}  // namespace
