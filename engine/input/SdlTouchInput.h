#pragma once
// SdlTouchInput: SDL2 finger events into Input's touch events (desktop).
//
// SDL is told to turn mouse events into touch events and never the other way
// round (ConfigureHints, before SDL_Init), so the game has one input path:
// fingers. The mouse's synthetic touches (device SDL_MOUSE_TOUCHID) are
// finger 0; a real finger is keyed by (touch device, finger id) and gets the
// lowest free id from 1 for as long as it is down. Mouse events themselves
// are ignored. SDL's normalised finger positions (0..1 across the window,
// origin top-left) become drawable pixels with the origin bottom-left.
// Losing the keyboard focus cancels every touch. The app's event pump hands
// every SDL event to Handle. Main thread only.
#include <SDL2/SDL_events.h>

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

class SdlTouchInput {
public:
    static constexpr int kMouseFingerId = 0;

    // SDL_HINT_MOUSE_TOUCH_EVENTS = 1, SDL_HINT_TOUCH_MOUSE_EVENTS = 0.
    static void ConfigureHints();
    // A normalised SDL position on a drawable surface of `drawableSize` pixels.
    static glm::vec2 ToDrawable(float x, float y, glm::ivec2 drawableSize);

    // Injects the event's touch, if it is one; cancels every touch on focus
    // loss. True when the event was input (finger or mouse) and needs no
    // other handling; window events stay the caller's (false).
    bool Handle(const SDL_Event& event, glm::ivec2 drawableSize);
    // Cancels every touch and forgets the finger ids.
    void CancelAll();

private:
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;
    };
    int Find(SDL_TouchID device, SDL_FingerID finger) const;
    int Allocate(SDL_TouchID device, SDL_FingerID finger);
    void Release(SDL_TouchID device, SDL_FingerID finger);

    std::vector<Finger> fingers_;
};

}  // namespace engine
