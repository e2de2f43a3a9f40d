/*
 * Builds each frame's touches from queued finger events. Two views of the fingers are kept: down_
 * follows events as they are queued, while touches_ is what the frame shows and changes only in
 * BuildFrame and Reset. Queue filters and repairs the stream against down_, then BuildFrame
 * replays it onto touches_. A finger shows at most one press or end a frame; its later events wait
 * in deferred_, so a quick tap is still seen as a press and then a release.
 */
#include "engine/input/TouchTracker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {

std::string_view TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    return "?";
}

std::optional<TouchPhase> TouchPhaseFromName(std::string_view name) {
    for (TouchPhase p :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled}) {
        // Names are compared exactly, case included; an unknown name gives nullopt.
        if (TouchPhaseName(p) == name) return p;
    }
    return std::nullopt;
}

TouchTracker::Down* TouchTracker::FindDown(int fingerId) {
    for (Down& d : down_)
        if (d.fingerId == fingerId) return &d;
    return nullptr;
}

Touch* TouchTracker::FindTouch(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool TouchTracker::Blocked(int fingerId) const {
    return std::find(blocked_.begin(), blocked_.end(), fingerId) != blocked_.end();
}

bool TouchTracker::IsDown(int fingerId) const {
    return std::any_of(down_.begin(), down_.end(), [&](const Down& d) { return d.fingerId == fingerId; });
}

void TouchTracker::Queue(const TouchRecord& record) {
    if (record.phase == TouchPhase::Stationary) {
        Log::EngineWarning("Input: Stationary is not a finger event; ignored");
        return;
    }
    // Tested before anything is stored, because a NaN or infinite position would spread into the
    // deltas of later moves.
    if (record.fingerId < 0 || !std::isfinite(record.position.x) || !std::isfinite(record.position.y)) {
        Log::EngineWarning("Input: touch event with finger " + std::to_string(record.fingerId) + " at (" +
                           FormatFloat(record.position.x) + ", " + FormatFloat(record.position.y) + ") ignored");
        return;
    }
    // State as of the last queued event, which can be ahead of what touches_ shows. The finger
    // limit below applies to new presses only, so fingers already held can still move and lift
    // when it is reached.
    Down* down = FindDown(record.fingerId);
    // Two slots: a press of a finger that is down queues its cancel too.
    if (queued_.size() + deferred_.size() + 2 > kMaxPendingEvents ||
        (record.phase == TouchPhase::Began && !down && down_.size() >= static_cast<std::size_t>(kMaxFingersDown))) {
        if (!floodReported_)
            Log::EngineWarning("Input: more finger events or fingers than a screen makes; the excess is ignored");
        floodReported_ = true;
        return;
    }
    switch (record.phase) {
        case TouchPhase::Began:
            if (down) {
                // Its release was lost: end the old touch without the effect
                // of a release (a fling), then start the new one.
                queued_.push_back({record.fingerId, TouchPhase::Canceled, down->position});
                down->position = record.position;
            } else {
                down_.push_back({record.fingerId, record.position});
            }
            break;
        case TouchPhase::Moved:
            // After a cancel or a refused press the finger is not in down_, so the rest of its
            // gesture is dropped here.
            if (!down) return;
            down->position = record.position;
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!down) return;
            // Removed at queue time, so a press queued later in the same frame counts as a new
            // finger and not as a lost release.
            std::erase_if(down_, [&](const Down& d) { return d.fingerId == record.fingerId; });
            break;
        case TouchPhase::Stationary:
            return;
    }
    queued_.push_back(record);
}

void TouchTracker::CancelAll() {
    // Past the cap of pending events too: a finger must never stay down.
    for (const Down& d : down_) queued_.push_back({d.fingerId, TouchPhase::Canceled, d.position});
    down_.clear();
}

void TouchTracker::BuildFrame() {
    // Swapping leaves this frame's records in arrived_ until the next build, and both vectors keep
    // their capacity.
    arrived_.swap(queued_);
    queued_.clear();

    // An ended touch stays visible for exactly one frame. It must go before the replay below, or a
    // deferred press of the same finger would stand beside its old touch.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : touches_) {
        // Survivors start as still with no movement; only the records replayed below change that.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.f);
    }

    // Held-back events arrived before this frame's, so they go first.
    work_.clear();
    work_.insert(work_.end(), deferred_.begin(), deferred_.end());
    work_.insert(work_.end(), arrived_.begin(), arrived_.end());
    deferred_.clear();
    blocked_.clear();

    for (const TouchRecord& r : work_) {
        // Once a finger has shown a press or an end this frame, everything
        // after it waits, in order, for the next frame.
        if (Blocked(r.fingerId)) {
            // Example: press, move and release arrive together. This frame shows Began and defers
            // the other two; the next applies the move and shows Ended, with the move included in
            // its delta.
            deferred_.push_back(r);
            continue;
        }
        Touch* t = FindTouch(r.fingerId);
        switch (r.phase) {
            case TouchPhase::Began:
                touches_.push_back({r.fingerId, r.position, glm::vec2(0.f), TouchPhase::Began});
                blocked_.push_back(r.fingerId);
                break;
            case TouchPhase::Moved:
                if (!t) break;
                if (r.position != t->position) {
                    // Moves add up within a frame: x from 10 to 14 to 19 gives a delta of 9. A
                    // move to the same position leaves the touch Stationary.
                    t->deltaPosition += r.position - t->position;
                    t->position = r.position;
                    t->phase = TouchPhase::Moved;
                }
                break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled:
                if (!t) break;
                // The last stretch of movement counts too, so the final frame's delta reaches the
                // release position.
                t->deltaPosition += r.position - t->position;
                t->position = r.position;
                t->phase = r.phase;
                blocked_.push_back(r.fingerId);
                break;
            case TouchPhase::Stationary:
                break;
        }
    }
    // A flood is reported again only after the backlog has drained.
    if (deferred_.empty()) floodReported_ = false;
}

// Drops everything at once without queuing cancels, so held touches vanish with no Ended or
// Canceled frame; CancelAll is the call that lets the game see them end.
void TouchTracker::Reset() {
    touches_.clear();
    queued_.clear();
    arrived_.clear();
    deferred_.clear();
    work_.clear();
    down_.clear();
    blocked_.clear();
    floodReported_ = false;
}

}  // namespace engine
