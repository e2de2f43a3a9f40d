/*
 * Keeps a list of feeders it does not own, lets each queue its touch events, then builds the frame
 * from them.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace engine {

void InputSystem::AddFeeder(TouchFeeder* feeder) {
    // A feeder listed twice would be polled twice per frame.
    if (feeder && std::find(feeders_.begin(), feeders_.end(), feeder) == feeders_.end()) feeders_.push_back(feeder);
}

void InputSystem::RemoveFeeder(TouchFeeder* feeder) { std::erase(feeders_, feeder); }

void InputSystem::PollInput() {
    for (TouchFeeder* f : feeders_) f->FeedTouches();
    Input::BuildFrame();
}

}  // namespace engine
