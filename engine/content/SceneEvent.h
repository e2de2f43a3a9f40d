#pragma once
// SceneEvent: an event whose calls are authored in a scene (a button's
// onClick, a level's onWin), plus listeners added by code.
//
// Authored form, a list of calls run in order:
//   [{"target": {"ref": "id"}, "component": "TypeName", "method": "Name", "arg": <value>}]
// `target` names an object or a component of the same file; `component` is
// needed when the target names an object (its first component of that type
// is called) and may be left out when the target names the component itself.
// `method` is a method the type registered with TypeBuilder::Method; `arg`
// is its argument (left out: the argument type's default). Every part is
// checked when the scene loads; a fault is a content error of the scene.
//
// Invoke runs the authored calls first, then the code listeners. A call whose
// target is destroyed is skipped; a code listener with a destroyed owner is
// skipped and dropped; listeners added or removed during a raise count from
// the next raise (the engine::Event rules). An exception that leaves an
// authored call is caught and logged with the object's name.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Event.h"

namespace engine {

class SceneEvent {
public:
    struct Call {
        Ref<Component> target;
        const MethodInfo* method = nullptr;
        nlohmann::json argument;  // null: none given
        bool hasArgument = false;
    };

    // Code listeners (not copied with the object, not authored).
    ListenerId AddListener(std::function<void()> fn, ObjectId owner = {}) {
        return listeners_.AddListener(std::move(fn), owner);
    }
    void RemoveListener(ListenerId id) { listeners_.RemoveListener(id); }
    // Drops the code listeners; the authored calls stay, as they belong to the scene.
    void RemoveAllListeners() { listeners_.RemoveAllListeners(); }
    std::size_t ListenerCount() const { return listeners_.ListenerCount(); }

    // The authored calls ("has this event any scene-configured action?").
    const std::vector<Call>& Calls() const { return calls_; }
    std::size_t CallCount() const { return calls_.size(); }
    // Adds a call by name from code (tools, tests); false when the target's
    // type has no such method.
    bool AddCall(Component& target, std::string_view method, nlohmann::json argument = nullptr);

    void Invoke();

private:
    friend struct FieldCodec<SceneEvent>;
    std::vector<Call> calls_;
    Event<> listeners_;
};

template <>
struct FieldCodec<SceneEvent> {
    static std::string Name() { return "SceneEvent"; }
    static void Read(SceneEvent& out, const json& v, LoadContext& ctx);
    static void Copy(const SceneEvent& s, SceneEvent& d, CloneContext& ctx);
};

}  // namespace engine
