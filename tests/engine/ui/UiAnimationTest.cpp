// UI properties driven by animators (by the names clips author) and by
// the UI's tween shortcuts, on real time while the game is paused.
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/content/LoadContext.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace {

class UiAnimationTest : public uitest::UiFixture {
protected:
    void SetUp() override { engine::TweenSystem::Install(); }
};

// Every UI property name a clip may author moves its component: curves at
// their end values after the clip has played.
TEST_F(UiAnimationTest, AnimatorDrivesUiPropertiesByName) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* panel = MakeRect("Panel", *canvas);
    auto* group = panel->gameObject().AddComponent<engine::CanvasGroup>();
    auto* image = panel->gameObject().AddComponent<engine::Image>();
    auto* label = MakeRect("Title", *panel)->gameObject().AddComponent<engine::Label>();
    struct Curve {
        const char* path;
        const char* property;
        float end;
    };
    const Curve curves[] = {
        {"Panel", "anchoredPosition.x", 40.f},
        {"Panel", "anchoredPosition.y", -25.f},
        {"Panel", "sizeDelta.x", 300.f},
        {"Panel", "sizeDelta.y", 120.f},
        {"Panel", "canvasGroup.alpha", 0.25f},
        {"Panel", "image.color.g", 0.5f},
        {"Panel", "color.a", 0.75f},
        {"Panel/Title", "label.alpha", 0.4f},
        {"Panel/Title", "label.color.r", 0.2f},
        {"Panel", "canvasGroup.blocksRaycasts", 0.f},
        {"Panel", "canvasGroup.interactable", 0.f},
    };
    nlohmann::json clipCurves = nlohmann::json::array();
    for (const Curve& c : curves)
        clipCurves.push_back({{"path", c.path}, {"property", c.property}, {"keys", {{0.0, c.end}, {0.5, c.end}}}});
    const nlohmann::json doc = {{"type", "AnimatorController"},
                                {"defaultState", "Show"},
                                {"states", {{{"name", "Show"}, {"clip", {{"length", 0.5}, {"curves", clipCurves}}}}}}};
    auto controller = std::make_shared<engine::AnimatorController>();
    engine::LoadContext ctx;
    ctx.file = "content/anim/UiTest.json";
    engine::ReadAnimatorController(*controller, doc, ctx);  // unknown names would throw here
    auto* animator = canvas->gameObject().AddComponent<engine::Animator>();
    animator->controller = controller;
    animator->Advance(0.6f);
    canvas->UpdateLayout();

    EXPECT_EQ(panel->anchoredPosition, glm::vec2(40.f, -25.f));
    EXPECT_EQ(panel->rect().size, glm::vec2(300.f, 120.f));
    EXPECT_FLOAT_EQ(group->alpha, 0.25f);
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_FALSE(group->interactable);
    EXPECT_FLOAT_EQ(image->color.g, 0.5f);
    EXPECT_FLOAT_EQ(image->color.a, 0.75f) << "color.* names the object's graphic";
    EXPECT_FLOAT_EQ(label->alpha(), 0.4f);
    EXPECT_FLOAT_EQ(label->color.r, 0.2f);
}

// The skip button's kind of fade: label and group alpha tweens on real time
// run through a pause; the rect tweens move the layout; a tween whose target
// is destroyed dies quietly.
TEST_F(UiAnimationTest, TweensFadeAndMoveOnRealTime) {
    engine::Canvas* canvas = MakeCanvas();
    engine::RectTransform* box = MakeRect("Box", *canvas);
    auto* group = box->gameObject().AddComponent<engine::CanvasGroup>();
    auto* label = MakeRect("Text", *box)->gameObject().AddComponent<engine::Label>();
    engine::Image* icon = MakeImage("Icon", *box);
    engine::Time::SetTimeScale(0.f);
    engine::TweenAlpha(*label, 0.f, 0.25f).SetUpdate(true).SetEase(engine::Ease::Linear);
    engine::TweenAlpha(*group, 0.5f, 0.25f).SetUpdate(true).SetEase(engine::Ease::Linear);
    engine::TweenAnchoredPosition(*box, {200.f, 100.f}, 0.25f).SetUpdate(true);
    engine::TweenSizeDelta(*box, {50.f, 60.f}, 0.25f).SetUpdate(true);
    engine::TweenColor(*icon, engine::Color(1.f, 0.f, 0.f, 0.f), 0.25f);  // game time: frozen by the pause
    Frame(9);                                                             // about 0.14 s of 0.25
    EXPECT_GT(label->alpha(), 0.25f);
    EXPECT_LT(label->alpha(), 0.75f);
    Frame(10);
    EXPECT_FLOAT_EQ(label->alpha(), 0.f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);
    EXPECT_FLOAT_EQ(icon->color.g, 1.f) << "the game-time tween waits for time to run";
    EXPECT_EQ(glm::vec2(box->transform().localPosition()), glm::vec2(200.f, 100.f));
    EXPECT_EQ(box->rect().size, glm::vec2(50.f, 60.f));

    engine::TweenAlpha(*group, 1.f, 1.f).SetUpdate(true);
    engine::World::Get().Destroy(&box->gameObject());
    Frame(5);
    SUCCEED() << "no write into a destroyed group";
}

}  // namespace
