#pragma once
// InputSystem: the input step of the frame loop (the first step of a frame).
//
// PollInput first asks every feeder, in the order they were added, to inject
// the events that have arrived (the window's event pump, a replay player),
// then builds this frame's touches. Feeding and building in the same step is
// what keeps the engine from adding a frame of latency: an event that is in
// the OS queue when a frame begins changes that frame's Update.
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class TouchFeeder {
public:
    virtual ~TouchFeeder() = default;
    // Injects (Input::Inject) the events due before this frame's touches are built.
    virtual void FeedTouches() = 0;
};

class InputSystem final : public FrameSystem {
public:
    // The feeder must outlive its registration (RemoveFeeder or this system).
    void AddFeeder(TouchFeeder* feeder);
    void RemoveFeeder(TouchFeeder* feeder);

    void PollInput() override;

private:
    std::vector<TouchFeeder*> feeders_;
};

}  // namespace engine
