#pragma once
// ValueEvent<T>: a control's value event (a slider's float, a toggle's bool)
// with scene-authored calls and code listeners.
//
// Authored form: the SceneEvent list (SceneEvent.h). A call that gives no
// "arg" to a method taking a T receives the new value (a slider drives
// SettingsManager.UpdateSound(float) directly); a call with an "arg" passes
// that fixed value; a method without an argument is just called. Authored
// calls run first, then code listeners, as SceneEvent does.
#include <functional>

#include "engine/content/SceneEvent.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

template <typename T>
class ValueEvent {
public:
    ListenerId AddListener(std::function<void(T)> fn, ObjectId owner = {}) {
        return listeners_.AddListener(std::move(fn), owner);
    }
    void RemoveListener(ListenerId id) { listeners_.RemoveListener(id); }
    void RemoveAllListeners() { listeners_.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return listeners_.ListenerCount(); }

    // The authored calls (AddCall adds one from code or a test).
    SceneEvent& calls() { return calls_; }
    const SceneEvent& calls() const { return calls_; }

    void Invoke(T value) {
        const nlohmann::json dynamic = value;
        const std::string& wanted = ValueType();
        // By index and up to today's count: a call may add calls (next raise).
        const std::size_t count = calls_.Calls().size();
        for (std::size_t i = 0; i < count && i < calls_.Calls().size(); ++i) {
            const SceneEvent::Call& call = calls_.Calls()[i];
            Component* target = call.target.Get();
            const MethodInfo* method = call.method;
            if (!target || !method) continue;
            const nlohmann::json* arg =
                call.hasArgument ? &call.argument : (method->argType == wanted ? &dynamic : nullptr);
            World::Call(*target, method->name.c_str(), [&] { method->invoke(*target, arg); });
        }
        listeners_.Invoke(value);
    }

private:
    static const std::string& ValueType() {
        static const std::string name = FieldCodec<T>::Name();
        return name;
    }
    template <typename, typename>
    friend struct FieldCodec;
    SceneEvent calls_;
    Event<T> listeners_;
};

template <typename T>
struct FieldCodec<ValueEvent<T>> {
    static std::string Name() { return "ValueEvent of " + FieldCodec<T>::Name(); }
    static void Read(ValueEvent<T>& out, const json& v, LoadContext& ctx) {
        FieldCodec<SceneEvent>::Read(out.calls_, v, ctx);
    }
    static void Copy(const ValueEvent<T>& s, ValueEvent<T>& d, CloneContext& ctx) {
        FieldCodec<SceneEvent>::Copy(s.calls_, d.calls_, ctx);
    }
};

}  // namespace engine
