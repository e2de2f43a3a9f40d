#pragma once
// Input: the touches of the current frame, Unity-like, and the one way to
// feed finger events in.
//
//   for (int i = 0; i < Input::touchCount(); ++i) {
//       Touch t = Input::GetTouch(i);   // oldest finger first
//       ...
//   }
//
// Positions are drawable pixels, origin bottom-left (see Touch.h). Every
// source of touches goes through Inject: the SDL window's finger events
// (the mouse is finger 0), replays and tests, so a replay feeds the game
// exactly what the window did. Events injected before a frame's input step
// (InputSystem::PollInput) are in that frame's touches; the rules of the
// phases are in TouchTracker.h. Main thread only.
#include <span>

#include "engine/input/Touch.h"
#include "engine/input/TouchTracker.h"

namespace engine {

class Input {
public:
    static int touchCount();
    // Touch `index` of this frame, 0 ≤ index < touchCount(); an index out of
    // range is logged and reads as a default touch.
    static Touch GetTouch(int index);
    static std::span<const Touch> touches();

    // Queues a finger event for the next frame's input step.
    static void Inject(const TouchRecord& record);
    static void Inject(int fingerId, TouchPhase phase, glm::vec2 position) { Inject({fingerId, phase, position}); }
    // Cancels every finger that is down (focus loss).
    static void CancelAll();

    // ---- the frame loop and its tools ----
    // Builds this frame's touches from the queued events (InputSystem calls it).
    static void BuildFrame();
    // Records that arrived for this frame, after cleaning (replay recorder).
    static std::span<const TouchRecord> ArrivedThisFrame();
    static TouchTracker& Tracker();
};

}  // namespace engine
