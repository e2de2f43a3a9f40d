// Layout groups place their children; a size fitter grows a list's content.
#include <vector>

#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::RectTransform;
using engine::TextAnchor;

namespace {

// Checks where column, row and grid groups put their children, and that a size fitter keeps a
// column's height in step with its items. The group cases size a rect with a first canvas layout,
// add the layout component, fill it through Children, lay out again and compare with boxes worked
// out by hand. Those boxes are relative to the group's top-left corner, so they don't depend on
// where the group sits on screen. When a case changes settings or children midway, it runs
// UpdateLayout again before comparing boxes.
class LayoutGroupTest : public uitest::UiFixture {
protected:
    // x from the group's left edge, y down from its top edge, and size.
    static glm::vec4 Box(const RectTransform& group, const RectTransform& child) {
        const engine::UiRect g = group.ScreenRect(), c = child.ScreenRect();
        // Screen y grows upwards, so the distance down is the group's top minus the child's top.
        // These are screen units; they match the authored sizes only while the canvas scale is 1.
        return {c.min.x - g.min.x, g.max().y - c.max().y, c.size.x, c.size.y};
    }
    static void ExpectBoxes(const RectTransform& group, const std::vector<RectTransform*>& kids,
                            const std::vector<glm::vec4>& want, const char* what) {
        // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
        // goes on.
        ASSERT_EQ(kids.size(), want.size());
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const glm::vec4 got = Box(group, *kids[i]);
            // The value index in a failure message runs 0 to 3: x, y, width, height.
            for (int k = 0; k < 4; ++k)
                EXPECT_NEAR(got[k], want[i][k], 1e-3f) << what << ", child " << i << ", value " << k;
        }
    }
    std::vector<RectTransform*> Children(RectTransform& group, const std::vector<glm::vec2>& sizes) {
        std::vector<RectTransform*> kids;
        for (glm::vec2 s : sizes) {
            RectTransform* c = MakeRect("Item", group, {0, 0}, s);
            c->anchorMin = {0, 0};  // any anchors: the group owns them
            c->anchorMax = {1, 0};
            // With anchors spanning the group's width, sizeDelta.x is added to that width: a 100
            // wide child in a 400 wide group gets -300. The group's rect must therefore have its
            // size before this runs.
            c->sizeDelta = {s.x - group.rect().size.x, s.y};
            kids.push_back(c);
        }
        return kids;
    }
};

TEST_F(LayoutGroupTest, VerticalGroupStacksFromTheTop) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("Column", *canvas, {0, 0}, {400, 600});
    canvas->UpdateLayout();
    auto* v = group->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    // Order is left, right, top, bottom: the inner width is 400 - 10 - 20 = 370 and the first
    // child starts 30 down.
    v->padding = {10, 20, 30, 40};
    v->spacing = 5;
    v->childAlignment = TextAnchor::UpperCenter;
    std::vector<RectTransform*> kids = Children(*group, {{100, 50}, {200, 60}, {150, 40}});
    canvas->UpdateLayout();
    // Inner width 370 from x 10: each child centred in it.
    ExpectBoxes(*group, kids, {{145, 30, 100, 50}, {95, 85, 200, 60}, {120, 150, 150, 40}}, "kept sizes");

    v->childControlWidth = true;
    v->childForceExpandWidth = true;
    v->childAlignment = TextAnchor::LowerLeft;
    canvas->UpdateLayout();
    // 600 - 70 padding - 150 - 10 spacing = 370 spare, all below: the run moves down.
    ExpectBoxes(*group, kids, {{10, 400, 370, 50}, {10, 455, 370, 60}, {10, 520, 370, 40}},
                "stretched across, at the bottom");

    v->childControlHeight = true;
    kids[0]->gameObject().AddComponent<engine::LayoutElement>()->flexibleHeight = 1;
    auto* fixed = kids[1]->gameObject().AddComponent<engine::LayoutElement>();
    fixed->preferredHeight = 100;
    // An ignored child takes neither height nor spacing, so only one gap of 5 comes off the 530.
    kids[2]->gameObject().AddComponent<engine::LayoutElement>()->ignoreLayout = true;
    canvas->UpdateLayout();
    // Child 0 (preferred 0, flexible 1) takes what child 1 leaves: 530 inside, - 5 - 100.
    ExpectBoxes(*group, {kids[0], kids[1]}, {{10, 30, 370, 425}, {10, 460, 370, 100}}, "flexible height");
}

TEST_F(LayoutGroupTest, HorizontalGroupAndInactiveChildren) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("Row", *canvas, {0, 0}, {500, 100});
    canvas->UpdateLayout();
    auto* h = group->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
    h->spacing = 10;
    h->childAlignment = TextAnchor::MiddleRight;
    std::vector<RectTransform*> kids = Children(*group, {{50, 20}, {60, 40}, {70, 60}});
    // An inactive child leaves no gap behind: counted, it would make the row 200 wide and start it
    // at 300.
    kids[1]->gameObject().SetActive(false);
    canvas->UpdateLayout();
    // 50 + 10 + 70 = 130 wide, pushed right: starts at 370; centred vertically.
    ExpectBoxes(*group, {kids[0], kids[2]}, {{370, 40, 50, 20}, {430, 20, 70, 60}}, "row");
}

TEST_F(LayoutGroupTest, GridFillsRowsOfCells) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* group = MakeRect("Grid", *canvas, {0, 0}, {450, 400});
    canvas->UpdateLayout();
    auto* grid = group->gameObject().AddComponent<engine::GridLayoutGroup>();
    grid->cellSize = {100, 80};
    grid->spacing = {10, 20};
    grid->constraint = engine::GridConstraint::FixedColumnCount;
    grid->constraintCount = 3;
    // The 1 by 1 sizes are there to be overridden by cellSize. Columns step by 100 + 10 and rows
    // by 80 + 20, so the fourth child opens the second row at y 100.
    std::vector<RectTransform*> kids = Children(*group, std::vector<glm::vec2>(5, {1, 1}));
    canvas->UpdateLayout();
    ExpectBoxes(*group, kids,
                {{0, 0, 100, 80}, {110, 0, 100, 80}, {220, 0, 100, 80}, {0, 100, 100, 80}, {110, 100, 100, 80}},
                "three columns");
    // GridShape returns columns, then rows, with a partly filled row counted: 5 items in 3 columns
    // need 2 rows.
    EXPECT_EQ(grid->GridShape(5, 450), glm::ivec2(3, 2));
    grid->constraint = engine::GridConstraint::Flexible;
    EXPECT_EQ(grid->GridShape(5, 450), glm::ivec2(4, 2)) << "4 × 100 + 3 × 10 fits 450";
    EXPECT_EQ(grid->GridShape(9, 430), glm::ivec2(4, 3)) << "exactly four fit";
    grid->constraint = engine::GridConstraint::FixedRowCount;
    grid->constraintCount = 2;
    // With rows fixed, the columns are rounded up instead: 5 items over 2 rows give 3.
    EXPECT_EQ(grid->GridShape(5, 450), glm::ivec2(3, 2));
}

// A list's content grows with its items; the scroll view's content then
// stays as tall as its column.
TEST_F(LayoutGroupTest, ContentSizeFitterFollowsTheItems) {
    engine::Canvas* canvas = MakeCanvas();
    RectTransform* content = MakeRect("Content", *canvas, {0, 0}, {400, 10});
    // Anchoring and pivoting at the top edge pins that edge, so added height can only extend
    // downwards.
    content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1.f};
    auto* v = content->gameObject().AddComponent<engine::VerticalLayoutGroup>();
    v->padding = {0, 0, 12, 8};
    v->spacing = 4;
    v->childControlWidth = true;
    v->childForceExpandWidth = true;
    content->gameObject().AddComponent<engine::ContentSizeFitter>()->verticalFit = engine::FitMode::PreferredSize;
    for (int i = 0; i < 5; ++i) MakeRect("Item", *content, {0, 0}, {10, 60});
    canvas->UpdateLayout();
    // Top padding, five items, the four gaps between them and bottom padding: 336, replacing the
    // authored height of 10.
    EXPECT_FLOAT_EQ(content->rect().size.y, 12 + 5 * 60 + 4 * 4 + 8);
    MakeRect("Item", *content, {0, 0}, {10, 60});
    canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(content->rect().size.y, 12 + 6 * 60 + 5 * 4 + 8);
    EXPECT_FLOAT_EQ(content->ScreenRect().max().y, 1920.f) << "grows downwards from its top pivot";
    RectTransform* last = content->transform().GetChild(5)->gameObject().GetComponent<RectTransform>();
    // The item added after the first layout is stretched too, from 10 to the full 400, as there is
    // no side padding.
    EXPECT_FLOAT_EQ(last->rect().size.x, 400.f);
}

}  // namespace
