/*
 * Checks the path from SDL events to the touches the game reads. Hand-made events go to Handle
 * together with the drawable size, Input::BuildFrame turns what has arrived into one frame's
 * touches, and the tests then read those back from Input. Nothing shows before a frame is built,
 * so the order of these calls matters. The tests cover the change of coordinates, the numbering of
 * fingers, ignored mouse events and the loss of focus.
 */
#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_touch.h>
#include <gtest/gtest.h>

#include <cstring>

#include "engine/input/Input.h"
#include "engine/input/SdlTouchInput.h"

namespace engine {
namespace {

// Clears the whole event first, so fields not set here are zero. The coordinates are fractions of
// the window, from 0 to 1, with y pointing down.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID finger, float x, float y) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

class SdlTouchInputTest : public ::testing::Test {
protected:
    SdlTouchInput sdl;
    // Width and height differ, so swapped axes would show.
    const glm::ivec2 size{1080, 1920};
};

TEST(SdlTouchInputMapping, NormalisedTopLeftBecomesDrawablePixelsBottomLeft) {
    struct Case {
        // For (0.5, 0.25): x is 0.5 * 1080 = 540, and y is flipped to (1 - 0.25) * 1920 = 1440.
        float x, y;
        glm::vec2 want;
    } cases[] = {{0.f, 0.f, {0, 1920}}, {1.f, 1.f, {1080, 0}}, {0.5f, 0.25f, {540, 1440}}, {0.f, 1.f, {0, 0}}};
    for (const Case& c : cases)
        EXPECT_EQ(SdlTouchInput::ToDrawable(c.x, c.y, {1080, 1920}), c.want) << c.x << "," << c.y;
}

TEST(SdlTouchInputMapping, HintsSendTheMouseAsTouchesAndNotTheOtherWayRound) {
    SdlTouchInput::ConfigureHints();
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_MOUSE_TOUCH_EVENTS), "1");
    // With this off, a real finger does not arrive a second time as a mouse event.
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_TOUCH_MOUSE_EVENTS), "0");
}

TEST_F(SdlTouchInputTest, TheMouseIsFingerZeroAndRealFingersAreKeyedByDeviceAndFinger) {
    // Two devices that both call their first finger 0 must not share a touch.
    sdl.Handle(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f), size);
    sdl.Handle(Finger(SDL_FINGERDOWN, 7, 0, 0.1f, 0.1f), size);
    sdl.Handle(Finger(SDL_FINGERDOWN, 8, 0, 0.2f, 0.2f), size);
    Input::BuildFrame();
    ASSERT_EQ(Input::touchCount(), 3);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(2).fingerId, 2);
    EXPECT_EQ(Input::GetTouch(1).position, SdlTouchInput::ToDrawable(0.1f, 0.1f, size));

    sdl.Handle(Finger(SDL_FINGERMOTION, 8, 0, 0.3f, 0.2f), size);
    sdl.Handle(Finger(SDL_FINGERUP, 7, 0, 0.1f, 0.1f), size);
    Input::BuildFrame();
    // An ended touch stays in its place in the list for this one frame.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Moved);

    // A freed id is handed out again, so ids stay small.
    sdl.Handle(Finger(SDL_FINGERDOWN, 7, 5, 0.6f, 0.6f), size);
    Input::BuildFrame();
    ASSERT_EQ(Input::touchCount(), 3);
    // The list runs oldest first, so the new touch comes last although it has the lower id, 1.
    EXPECT_EQ(Input::GetTouch(2).fingerId, 1);
    EXPECT_EQ(Input::GetTouch(2).phase, TouchPhase::Began);
}

TEST_F(SdlTouchInputTest, MouseEventsAreIgnored) {
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEMOTION, SDL_MOUSEBUTTONUP}) {
        e.type = type;
        // Handle reports these events as dealt with even though no touch comes of them.
        EXPECT_TRUE(sdl.Handle(e, size));
    }
    Input::BuildFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlTouchInputTest, FocusLossCancelsTouchesAndTheirLateEndsAreIgnored) {
    sdl.Handle(Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f), size);
    Input::BuildFrame();
    // The result is false although the touches are cancelled.
    EXPECT_FALSE(sdl.Handle(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), size));
    sdl.Handle(Finger(SDL_FINGERUP, SDL_MOUSE_TOUCHID, 0, 0.9f, 0.9f), size);
    Input::BuildFrame();
    ASSERT_EQ(Input::touchCount(), 1);
    // The late release must not turn the cancel into a normal end.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    Input::BuildFrame();
    EXPECT_EQ(Input::touchCount(), 0);
}

}  // namespace
}  // namespace engine
