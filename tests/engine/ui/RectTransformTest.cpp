// Rect layout (anchors, pivot, sizeDelta, anchoredPosition), the canvas's
// scale at different screens, and the safe area.
#include <cmath>

#include "engine/ui/SafeArea.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::RectTransform;
using engine::UiRect;

namespace {

// Each test builds a canvas with the fixture's helpers, writes layout fields on RectTransforms,
// runs UpdateLayout and then reads back positions, rects and screen rects. The checks come after
// that call because field writes take effect through the layout pass. Screen size, density and
// safe area are set through static calls, so they too must come before the layout that is to see
// them.
class RectTransformTest : public uitest::UiFixture {};

// Compares min and size only, since the max corner follows from them. The tolerance absorbs float
// rounding, and `what` names the case, because a failure is reported at these lines and not at the
// caller's.
void ExpectRect(const UiRect& got, const UiRect& want, const char* what) {
    EXPECT_NEAR(got.min.x, want.min.x, 1e-3f) << what;
    EXPECT_NEAR(got.min.y, want.min.y, 1e-3f) << what;
    EXPECT_NEAR(got.size.x, want.size.x, 1e-3f) << what;
    EXPECT_NEAR(got.size.y, want.size.y, 1e-3f) << what;
}

// A 400×200 parent centred on the canvas; each case lays out one child.
TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRect) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        glm::vec2 localPosition;  // the pivot's place in the parent
        // The min corner is minus pivot times size: the top bar, with pivot (0.5, 1) and size
        // 400×40, starts at (-200, -40).
        UiRect rect;              // about the pivot
        UiRect screen;            // drawable pixels (canvas scale 1)
    };
    // The size is the anchor span plus sizeDelta: the stretched case gets 400 - 20 = 380 by 200 -
    // 10 = 190. The local position is the anchor point, measured from the parent's centre, plus
    // anchoredPosition: the bottom-left case gives (-200 + 10, -100 + 20) = (-190, -80). The
    // parent's centre is at (540, 960) on screen, so that rect starts at (350, 880).
    const Case cases[] = {
        {"centred point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {100, 50},
         {0, 0},
         {{-50, -25}, {100, 50}},
         {{490, 935}, {100, 50}}},
        {"bottom-left corner",
         {0, 0},
         {0, 0},
         {0, 0},
         {10, 20},
         {100, 50},
         {-190, -80},
         {{0, 0}, {100, 50}},
         {{350, 880}, {100, 50}}},
        {"stretched with insets",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -10},
         {0, 0},
         {{-190, -95}, {380, 190}},
         {{350, 865}, {380, 190}}},
        {"top bar",
         {0, 1},
         {1, 1},
         {0.5f, 1},
         {0, -5},
         {0, 40},
         {0, 95},
         {{-200, -40}, {400, 40}},
         {{340, 1015}, {400, 40}}},
        {"bottom-right, pivot in its corner",
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 10},
         {50, 50},
         {190, -90},
         {{-50, 0}, {50, 50}},
         {{680, 870}, {50, 50}}},
    };
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", *canvas, {0, 0}, {400, 200});
    for (const Case& c : cases) {
        RectTransform* rt = MakeRect(c.name, *parent);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.anchoredPosition;
        rt->sizeDelta = c.sizeDelta;
        canvas->UpdateLayout();
        EXPECT_NEAR(rt->transform().localPosition().x, c.localPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(rt->transform().localPosition().y, c.localPosition.y, 1e-3f) << c.name;
        ExpectRect(rt->rect(), c.rect, c.name);
        ExpectRect(rt->ScreenRect(), c.screen, c.name);
        // Removes the child before the next row, so that each case is laid out as the parent's
        // only child.
        engine::World::Get().DestroyImmediate(&rt->gameObject());
    }
}

// The parent's size change reaches stretched children at the next layout,
// and a move of the Transform from outside (an animator curve on
// localPosition) becomes the new anchoredPosition instead of being undone.
TEST_F(RectTransformTest, FollowsParentAndTakesOverOutsideMoves) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* parent = MakeRect("Parent", *canvas, {0, 0}, {400, 200});
    RectTransform* child = MakeRect("Child", *parent);
    child->anchorMin = {0, 0};
    child->anchorMax = {1, 1};
    child->sizeDelta = {0, 0};
    canvas->UpdateLayout();
    EXPECT_EQ(child->rect().size, glm::vec2(400, 200));

    parent->sizeDelta = {600, 300};
    canvas->UpdateLayout();
    EXPECT_EQ(child->rect().size, glm::vec2(600, 300));

    // The anchors' reference point lies on the parent's pivot here, so local position and
    // anchoredPosition are the same numbers. Both are checked: the layout must adopt the move and
    // must not write the old place back.
    child->transform().SetLocalPosition({30.f, -12.f, 0.f});
    canvas->UpdateLayout();
    EXPECT_EQ(child->anchoredPosition, glm::vec2(30.f, -12.f));
    EXPECT_EQ(glm::vec2(child->transform().localPosition()), glm::vec2(30.f, -12.f));
}

// scaleFactor and the canvas's reference-pixel size at several screens; a
// child pinned to the top-right corner lands on the screen's corner.
TEST_F(RectTransformTest, CanvasScalesFromTheReferenceResolution) {
    struct Case {
        const char* name;
        int width, height;
        float dpi;
        engine::CanvasScaleMode mode;
        engine::ScreenMatchMode match;
        float matchWidthOrHeight;
        float scale;
    };
    using M = engine::ScreenMatchMode;
    using S = engine::CanvasScaleMode;
    // Expand takes the smaller of width / 1080 and height / 1920, Shrink the larger. In the
    // landscape row these are 1.78 and 0.5625, so Expand gives 0.5625. The halfway match is the
    // geometric mean, sqrt(1 × 1.21875) ≈ 1.104, not the plain average. Density changes the scale
    // only in the constant-size row.
    const Case cases[] = {
        {"reference screen", 1080, 1920, 1.f, S::ScaleWithScreenSize, M::Expand, 0.f, 1.f},
        {"half-size window", 540, 960, 1.f, S::ScaleWithScreenSize, M::Expand, 0.f, 0.5f},
        {"high-DPI window of the same points", 1080, 1920, 2.f, S::ScaleWithScreenSize, M::Expand, 0.f, 1.f},
        {"landscape desktop keeps the height", 1920, 1080, 1.f, S::ScaleWithScreenSize, M::Expand, 0.f, 0.5625f},
        {"tall phone keeps the width", 1080, 2340, 1.f, S::ScaleWithScreenSize, M::Expand, 0.f, 1.f},
        {"tall phone, shrink", 1080, 2340, 1.f, S::ScaleWithScreenSize, M::Shrink, 0.f, 2340.f / 1920.f},
        {"tall phone, match height", 1080, 2340, 1.f, S::ScaleWithScreenSize, M::MatchWidthOrHeight, 1.f,
         2340.f / 1920.f},
        {"tall phone, halfway match", 1080, 2340, 1.f, S::ScaleWithScreenSize, M::MatchWidthOrHeight, 0.5f,
         std::sqrt(2340.f / 1920.f)},
        {"constant size follows the density", 800, 600, 2.f, S::ConstantPixelSize, M::Expand, 0.f, 2.f},
    };
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* corner = MakeRect("Corner", *canvas, {0, 0}, {100, 100});
    // With anchors and pivot all at (1, 1), the rect's max corner sits on the canvas's top-right
    // corner whatever its size.
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    for (const Case& c : cases) {
        engine::Screen::SetSize(c.width, c.height);
        engine::Screen::SetDpiScale(c.dpi);
        // One canvas serves every row, so each row writes all three settings; otherwise it would
        // inherit the previous row's.
        canvas->scaleMode = c.mode;
        canvas->screenMatchMode = c.match;
        canvas->matchWidthOrHeight = c.matchWidthOrHeight;
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f) << c.name;
        // The canvas measures the screen in reference pixels: the landscape row is 1920 / 0.5625 ≈
        // 3413 wide and 1080 / 0.5625 = 1920 tall.
        EXPECT_NEAR(canvas->rect().size.x, static_cast<float>(c.width) / c.scale, 1e-2f) << c.name;
        EXPECT_NEAR(canvas->rect().size.y, static_cast<float>(c.height) / c.scale, 1e-2f) << c.name;
        const UiRect s = corner->ScreenRect();
        EXPECT_NEAR(s.max().x, static_cast<float>(c.width), 1e-2f) << c.name;
        EXPECT_NEAR(s.max().y, static_cast<float>(c.height), 1e-2f) << c.name;
        EXPECT_NEAR(s.size.x, 100.f * c.scale, 1e-2f) << c.name;
    }
}

// A SafeArea child covers exactly the safe area, at two screen sizes.
TEST_F(RectTransformTest, SafeAreaFitsItsRectToTheSafeArea) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* area = MakeRect("Safe", *canvas);
    area->gameObject().AddComponent<engine::SafeArea>();
    RectTransform* bar = MakeRect("TopBar", *area, {0, 0}, {0, 100});
    bar->anchorMin = {0, 1};
    bar->anchorMax = {1, 1};
    bar->pivot = {0.5f, 1};

    canvas->UpdateLayout();
    ExpectRect(area->ScreenRect(), {{0, 0}, {1080, 1920}}, "desktop: the whole screen");

    engine::UI::SetSafeArea(UiRect{{0, 90}, {1080, 1740}});
    canvas->UpdateLayout();
    ExpectRect(area->ScreenRect(), {{0, 90}, {1080, 1740}}, "notched");
    // The area's top edge is at 90 + 1740 = 1830 and the bar hangs 100 below it, at 1730. The area
    // must be fitted before its child within the same layout.
    ExpectRect(bar->ScreenRect(), {{0, 1730}, {1080, 100}}, "bar under the notch");

    engine::Screen::SetSize(540, 960);
    // The safe area is in screen pixels and is not scaled, while the bar's height is: 100 × 0.5 =
    // 50, so it starts at 45 + 870 - 50 = 865.
    engine::UI::SetSafeArea(UiRect{{20, 45}, {500, 870}});
    canvas->UpdateLayout();
    ExpectRect(area->ScreenRect(), {{20, 45}, {500, 870}}, "half size");
    ExpectRect(bar->ScreenRect(), {{20, 865}, {500, 50}}, "bar at half scale");
}

}  // namespace
