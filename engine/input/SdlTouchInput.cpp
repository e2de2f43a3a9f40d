/*
 * Turns SDL finger events into records for Input. A press allocates a small id for its (device,
 * finger) pair, moves look that id up, and a release injects the end and frees it. Fingers without
 * an entry are swallowed without a record, so the table decides which SDL events reach the game.
 * Focus loss empties the table and cancels the touches in Input together.
 */
#include "engine/input/SdlTouchInput.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_touch.h>

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

void SdlTouchInput::ConfigureHints() {
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
}

glm::vec2 SdlTouchInput::ToDrawable(float x, float y, glm::ivec2 drawableSize) {
    // Only y is flipped. On a 1920x1080 surface, (0.25, 0.25) becomes (480, 810).
    return {x * static_cast<float>(drawableSize.x), (1.f - y) * static_cast<float>(drawableSize.y)};
}

int SdlTouchInput::Find(SDL_TouchID device, SDL_FingerID finger) const {
    for (const Finger& f : fingers_)
        if (f.device == device && f.finger == finger) return f.id;
    return -1;
}

int SdlTouchInput::Allocate(SDL_TouchID device, SDL_FingerID finger) {
    // A second press without a release keeps its id, so the tracker sees the same finger pressed
    // again and not a second one.
    if (int id = Find(device, finger); id >= 0) return id;
    int id = kMouseFingerId;
    if (device != SDL_MOUSE_TOUCHID) {
        // Lowest id from 1 that no finger holds, so ids stay small and stable.
        id = 1;
        while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    }
    fingers_.push_back({device, finger, id});
    return id;
}

void SdlTouchInput::Release(SDL_TouchID device, SDL_FingerID finger) {
    std::erase_if(fingers_, [&](const Finger& f) { return f.device == device && f.finger == finger; });
}

bool SdlTouchInput::Handle(const SDL_Event& event, glm::ivec2 drawableSize) {
    switch (event.type) {
        case SDL_FINGERDOWN: {
            const SDL_TouchFingerEvent& e = event.tfinger;
            Input::Inject(Allocate(e.touchId, e.fingerId), TouchPhase::Began, ToDrawable(e.x, e.y, drawableSize));
            return true;
        }
        case SDL_FINGERMOTION: {
            const SDL_TouchFingerEvent& e = event.tfinger;
            const int id = Find(e.touchId, e.fingerId);
            // A finger has no id here after a cancel, until it is pressed again; its motion is
            // dropped but still counts as handled.
            if (id >= 0) Input::Inject(id, TouchPhase::Moved, ToDrawable(e.x, e.y, drawableSize));
            return true;
        }
        case SDL_FINGERUP: {
            const SDL_TouchFingerEvent& e = event.tfinger;
            const int id = Find(e.touchId, e.fingerId);
            if (id >= 0) {
                Input::Inject(id, TouchPhase::Ended, ToDrawable(e.x, e.y, drawableSize));
                Release(e.touchId, e.fingerId);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
            // The mouse arrives once more as finger 0.
            return true;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelAll();
            return false;
        default:
            return false;
    }
}

void SdlTouchInput::CancelAll() {
    // Forgetting the ids makes later motion and release events of fingers still held find nothing,
    // so a cancelled touch can't move or end a second time.
    fingers_.clear();
    Input::CancelAll();
}

}  // namespace engine
