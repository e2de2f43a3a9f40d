// Scroll views: inertia that comes to rest, clamped and elastic ends, on
// real time (lists scroll while the game is paused).
#include <cmath>

#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestSupport.h"

using engine::MovementType;
using engine::TouchPhase;

namespace {

class ScrollRectTest : public uitest::UiFixture {
protected:
    void Build(float contentHeight, MovementType movement) {
        canvas = MakeCanvas();
        engine::Image* view = MakeImage("Viewport", *canvas, {0, 0}, {400, 400});
        view->gameObject().AddComponent<engine::RectMask2D>();
        scroll = view->gameObject().AddComponent<engine::ScrollRect>();
        content = MakeRect("Content", *view, {0, 0}, {400, contentHeight});
        content->anchorMin = content->anchorMax = content->pivot = {0.5f, 1.f};
        scroll->content = engine::Ref<engine::RectTransform>(content);
        scroll->movementType = movement;
        engine::Time::SetTimeScale(0.f);
        Frame();
    }
    // A quick upward swipe: 5 frames of 30 pixels, then the finger lifts.
    // Returns where the content was at the last move.
    float Swipe(float step = 30.f, int frames = 5) {
        glm::vec2 p = At({0, 0});
        Touch(0, TouchPhase::Began, p);
        for (int i = 0; i < frames; ++i) {
            p.y += step;
            Touch(0, TouchPhase::Moved, p);
        }
        const float atRelease = content->anchoredPosition.y;
        Touch(0, TouchPhase::Ended, p);
        return atRelease;
    }
    engine::Canvas* canvas = nullptr;
    engine::ScrollRect* scroll = nullptr;
    engine::RectTransform* content = nullptr;
};

// After the finger lifts the content glides on and stops; the glide decays
// by decelerationRate per second, so it stops well within a few seconds.
TEST_F(ScrollRectTest, InertiaComesToRest) {
    Build(5000.f, MovementType::Unrestricted);
    const float released = Swipe();
    EXPECT_NEAR(released, 150.f, 1e-3f) << "the content followed the finger from the press";
    EXPECT_GT(scroll->velocity().y, 0.f);
    Frame(30);
    const float gliding = content->anchoredPosition.y;
    EXPECT_GT(gliding, released + 100.f) << "kept moving after the release, while paused";
    Frame(300);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
    const float rest = content->anchoredPosition.y;
    Frame(10);
    EXPECT_EQ(content->anchoredPosition.y, rest) << "at rest";
    // The glide of a velocity v decaying to 0.135 of itself per second is
    // about v / ln(1 / 0.135) long.
    EXPECT_GT(rest - released, 300.f);
    EXPECT_LT(rest - released, 1200.f);
}

// A clamped view stops the content at its end, exactly, however hard the fling.
TEST_F(ScrollRectTest, ClampedEndsHold) {
    Build(700.f, MovementType::Clamped);
    Swipe(60.f, 5);
    Frame(300);
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 300.f) << "the content's bottom on the view's bottom";
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 0.f);
    Swipe(-60.f, 5);
    Frame(300);
    EXPECT_NEAR(content->anchoredPosition.y, 0.f, 1e-3f) << "back at the top";
    EXPECT_FLOAT_EQ(scroll->normalizedPosition().y, 1.f);
}

// An elastic view lets a pull past the end show, with resistance, and
// springs back once released.
TEST_F(ScrollRectTest, ElasticEndsSpringBack) {
    Build(700.f, MovementType::Elastic);
    glm::vec2 p = At({0, 0});
    Touch(0, TouchPhase::Began, p);
    for (int i = 0; i < 10; ++i) {
        p.y -= 20.f;
        Touch(0, TouchPhase::Moved, p);
    }
    const float pulled = content->anchoredPosition.y;
    EXPECT_LT(pulled, -20.f) << "pulled past the top";
    EXPECT_GT(pulled, -200.f) << "less than the finger moved";
    Touch(0, TouchPhase::Ended, p);
    Frame(120);
    EXPECT_NEAR(content->anchoredPosition.y, 0.f, 0.01f);
    EXPECT_EQ(scroll->velocity(), glm::vec2(0.f));
}

}  // namespace
