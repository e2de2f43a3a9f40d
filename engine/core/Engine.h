#pragma once
// Engine: one iteration of the frame loop, in this order:
//   1. poll input
//   2. fixed steps: while a whole fixed step fits into the accumulated game
//      time, FixedUpdate, step physics, deliver that step's contacts
//   3. Start for components that have not started
//   4. Update
//   5. resume routines whose waits are over
//   6. advance tweens
//   7. animators, then LateUpdate
//   8. render
//   9. end of frame: deferred destroys, scene activation, settings flush
// Modules plug in as FrameSystems; the engine core itself knows none of them.
#include <vector>

namespace engine {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual void PollInput() {}
    // One physics step of `step` seconds, then its contact callbacks.
    virtual void FixedStep(float /*step*/) {}
    virtual void AdvanceTweens() {}
    virtual void AdvanceAnimators() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // The application went to the background (true) or came back, after
    // the components heard it.
    virtual void ApplicationPause(bool /*paused*/) {}
};

class Engine {
public:
    static Engine& Get();
    // Systems run in the order they were added within each phase.
    void AddSystem(FrameSystem* system);
    void RemoveSystem(FrameSystem* system);
    // One whole frame. Returns the number of fixed steps it ran.
    int RunFrame();
    // Every active component's OnApplicationPause, then every system's.
    void ApplicationPause(bool paused);

private:
    std::vector<FrameSystem*> systems_;
};

}  // namespace engine
