#pragma once
// Test components for the engine core suites, and the fixture they share.
//
// A CoreProbe writes every engine call it receives to one journal as
// "<label>.<Call>", so a test reads the exact order of calls across objects.
// Hooks let a case add behaviour to a call without a new class. The
// early/late kinds differ only in their registered execution order (-10, +10).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace coretest {

std::vector<std::string>& Journal();
// Journal entries that end in `call` (".Update" etc.), labels only.
std::vector<std::string> Calls(const std::string& call);

// The label the next constructed probe takes.
std::string& PendingLabel();

class CoreProbe : public engine::Component {
    ZARNEL_COMPONENT(CoreProbe)
public:
    CoreProbe() : label(PendingLabel()) {}
    std::string label;
    std::function<void()> onAwake, onEnable, onDisable, onStart, onUpdate, onFixedUpdate, onLateUpdate, onDestroy;

    void Awake() override { Note("Awake", onAwake); }
    void OnEnable() override { Note("OnEnable", onEnable); }
    void OnDisable() override { Note("OnDisable", onDisable); }
    void Start() override { Note("Start", onStart); }
    void Update() override { Note("Update", onUpdate); }
    void FixedUpdate() override { Note("FixedUpdate", onFixedUpdate); }
    void LateUpdate() override { Note("LateUpdate", onLateUpdate); }
    void OnDestroy() override { Note("OnDestroy", onDestroy); }
    void OnApplicationPause(bool paused) override { Journal().push_back(label + (paused ? ".Pause" : ".Resume")); }

private:
    void Note(const char* call, const std::function<void()>& hook) {
        Journal().push_back(label + "." + call);
        // A copy, so that a hook may replace or clear itself.
        if (auto run = hook) run();
    }
};

class CoreProbeEarly final : public CoreProbe {
    ZARNEL_COMPONENT(CoreProbeEarly)
};
class CoreProbeLate final : public CoreProbe {
    ZARNEL_COMPONENT(CoreProbeLate)
};

// Adds a probe of kind T labelled `label` (the label is in place before
// the creation calls that AddComponent runs).
template <typename T = CoreProbe>
T* AddProbe(engine::GameObject& go, const std::string& label) {
    PendingLabel() = label;
    return go.AddComponent<T>();
}

// One fresh world, a simulated clock of `step` seconds a frame, the log
// emptied and switched on, the journal cleared.
class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(1.0 / 64.0); }
    void TearDown() override {
        engine::World::Reset();
        engine::Time::Reset(std::make_shared<engine::SimulatedClock>());
        engine::Log::SetEnabled(true);
        Journal().clear();
    }
    void ResetAll(double step) {
        engine::World::Reset();
        clock = std::make_shared<engine::SimulatedClock>(step);
        engine::Time::Reset(clock);
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        Journal().clear();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().RunFrame();
    }
    static engine::World& W() { return engine::World::Get(); }
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return W().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }

    std::shared_ptr<engine::SimulatedClock> clock;
};

}  // namespace coretest
