#pragma once
// TouchTracker: turns finger events into the touches of each frame.
//
// Events queue up between frames; BuildFrame (the input step at the start of
// a frame) applies them. A finger shows one phase per frame, Unity-like:
//   - a touch that ends is still listed, in phase Ended (or Canceled), in the
//     frame of its end, and is gone from the next one;
//   - a press shows as Began for the whole frame it arrived in: a release (or
//     a move) that arrives in the same frame waits for the next frame, so a
//     quick click is Began in one frame and Ended in the next and no press is
//     ever lost between two frames;
//   - several moves within one frame add up into one Moved;
//   - a touch that does nothing in a frame is Stationary.
// The engine adds no frame of its own: an event that arrives before a frame's
// input step is in that frame's touches.
//
// Queue cleans the stream before it is used, so that the records a replay
// stores are exactly the ones that drove the game: a move or release of a
// finger that is not down is dropped (a device that sends the end of a touch
// after focus loss cancelled it), a second press of a finger that is down
// first cancels the old touch, and Stationary, negative finger ids and
// non-finite positions are refused with a warning. So are a press while
// kMaxFingersDown fingers are down and any event while kMaxPendingEvents
// wait to be applied: a flood (a hostile replay) costs a bounded amount of
// work per frame, never time that grows with everything queued so far.
//
// Allocation-free in steady state (the vectors keep their capacity).
#include <span>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

class TouchTracker {
public:
    // Far above what fingers produce between two frames.
    static constexpr std::size_t kMaxPendingEvents = 1024;

    void Queue(const TouchRecord& record);
    // Cancels every finger that is down (focus loss, a scene that wants a
    // clean slate). Goes through the queue, so replays see it too.
    void CancelAll();

    // Applies the queued events: the touches of the frame that begins now.
    void BuildFrame();
    std::span<const Touch> Touches() const { return touches_; }
    // The records (after cleaning) that arrived before the last BuildFrame,
    // in arrival order: what a replay of this frame stores.
    std::span<const TouchRecord> Arrived() const { return arrived_; }
    // True while the finger is down, counting events not yet applied.
    bool IsDown(int fingerId) const;
    // Forgets every touch and every queued event.
    void Reset();

private:
    struct Down {
        int fingerId;
        glm::vec2 position;  // the last position queued for it
    };
    Down* FindDown(int fingerId);
    Touch* FindTouch(int fingerId);
    bool Blocked(int fingerId) const;

    std::vector<Touch> touches_;
    std::vector<TouchRecord> queued_;    // arrived since the last BuildFrame
    std::vector<TouchRecord> arrived_;   // what queued_ held at the last BuildFrame
    std::vector<TouchRecord> deferred_;  // held back for a later frame
    std::vector<TouchRecord> work_;
    std::vector<Down> down_;    // fingers down once every queued event is applied
    std::vector<int> blocked_;  // fingers that have shown their phase this frame
    bool floodReported_ = false;
};

}  // namespace engine
