#pragma once
// Test components for the engine core suites, and the fixture they share.
//
// A CoreProbe writes every engine call it receives to one journal as
// "<label>.<Call>", so a test reads the exact order of calls across objects.
// Hooks let a case add behaviour to a call without a new class. The
// early/late kinds differ only in their registered execution order (-10, +10).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "tests/support/EngineTest.h"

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

// The shared engine fixture at 1/64 s a frame, with the log switched on
// and quiet, and the journal cleared.
class CoreTest : public enginetest::EngineTest {
protected:
    CoreTest() : EngineTest(1.0 / 64.0) {
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        Journal().clear();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Journal().clear();
    }
    static void Frames(int n) { RunFrames(n); }
    static engine::World& W() { return engine::World::Get(); }
    engine::GameObject* Make(const std::string& name, engine::GameObject* parent = nullptr) {
        return W().CreateGameObject(name, parent ? &parent->transform() : nullptr);
    }
};

}  // namespace coretest
