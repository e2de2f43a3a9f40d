/*
 * Fills an event with calls, from authored JSON or from code, and runs them. Read checks the shape
 * of each call at once but can only queue its target, so a call stays without target and method
 * until the queued reference is resolved; Invoke skips it in that state. When the JSON names a
 * component type, the method and argument are checked during Read, otherwise only once the target
 * is known. AddCall has a live target and makes the same checks on the spot.
 */
#include "engine/content/SceneEvent.h"

#include "engine/core/World.h"

namespace engine {
namespace {

// Where a message about one part of a call points.
LoadContext At(const LoadContext& ctx, const char* part) {
    // Built field by field so that the references already queued in ctx are not copied along;
    // these locations are stored in lambdas that outlive the read.
    LoadContext at;
    at.file = ctx.file;
    at.object = ctx.object;
    at.component = ctx.component;
    at.fieldPath = ctx.fieldPath;
    at.fieldPath.emplace_back(part);
    return at;
}

// Gives the tail of the "no such method" message, such as "it has Play, Stop".
std::string MethodList(const TypeInfo& type) {
    std::string list;
    for (const MethodInfo& m : type.methods) list += (list.empty() ? "" : ", ") + m.name;
    return list.empty() ? "it registers none" : "it has " + list;
}

// "" when `type` can take the call, else the whole message.
std::string MethodProblem(const TypeInfo& type, const std::string& method, const json* arg, const LoadContext& methodAt,
                          const LoadContext& argAt) {
    // The method is looked up first, as the argument can only be judged against its signature. A
    // missing argument is fine for any method, and a type without a registered check accepts the
    // argument unread.
    const MethodInfo* m = type.FindMethod(method);
    if (!m) return methodAt.Where() + ": " + type.name + " has no method \"" + method + "\" (" + MethodList(type) + ")";
    if (!arg) return {};
    if (m->argType.empty()) return argAt.Where() + ": " + type.name + "." + method + " takes no argument";
    if (const MethodArgCheck* check = FindMethodArgCheck(type, method)) {
        // The check gets its own copy of the location, so its messages name the argument and
        // anything it queues is dropped with the copy.
        LoadContext probe = argAt;
        try {
            (*check)(*arg, probe);
        } catch (const ContentError& e) {
            return e.what();
        }
    }
    return {};
}

}  // namespace

bool SceneEvent::AddCall(Component& target, std::string_view method, nlohmann::json argument) {
    const MethodInfo* m = target.Type().FindMethod(method);
    if (!m) return false;
    // The call is put together in a local and added only after the checks, so a refusal leaves the
    // list as it was.
    Call call;
    call.target = Ref<Component>(&target);
    // Kept as a pointer, so Invoke needs no lookup by name; the MethodInfo must outlive the event.
    call.method = m;
    // From code, a null argument means that none was given.
    call.hasArgument = !argument.is_null();
    if (call.hasArgument) {
        if (m->argType.empty()) return false;
        if (const MethodArgCheck* check = FindMethodArgCheck(target.Type(), method)) {
            // An empty location will do, since the message is thrown away and the caller only
            // learns false.
            LoadContext probe;
            try {
                (*check)(argument, probe);
            } catch (const ContentError&) {
                return false;
            }
        }
    }
    call.argument = std::move(argument);
    calls_.push_back(std::move(call));
    return true;
}

void SceneEvent::Invoke() {
    // Calls added while this raise runs wait for the next one. Each call reads
    // its argument before the method runs, so a method that edits this list
    // cannot pull the argument from under itself.
    const std::size_t count = calls_.size();
    // The second bound matters when a method shortens the list: with three calls, if the first
    // clears it, the loop stops at i = 1.
    for (std::size_t i = 0; i < count && i < calls_.size(); ++i) {
        const Call& call = calls_[i];
        Component* target = call.target.Get();
        if (!target || !call.method) continue;
        const MethodInfo* method = call.method;
        const json* arg = call.hasArgument ? &call.argument : nullptr;
        // Going through World::Call keeps an exception inside this one call, so the later calls
        // and the listeners still run.
        World::Call(*target, method->name.c_str(), [&] { method->invoke(*target, arg); });
    }
    listeners_.Invoke();
}

void FieldCodec<SceneEvent>::Read(SceneEvent& out, const json& v, LoadContext& ctx) {
    if (!v.is_array()) WrongType(ctx, v, "a list of calls [{\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}]");
    out.calls_.clear();
    // Sized once: each call's target is assigned later, by address.
    out.calls_.resize(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
        LoadContext::FieldScope scope(ctx, "[" + std::to_string(i) + "]");
        const json& c = v[i];
        if (!c.is_object()) WrongType(ctx, c, "a call {\"target\": {\"ref\": \"id\"}, \"method\": \"Name\"}");
        // Unknown keys are refused, so a misspelt "component" or "arg" is reported instead of
        // being ignored.
        for (auto it = c.begin(); it != c.end(); ++it) {
            const std::string& key = it.key();
            if (key != "target" && key != "component" && key != "method" && key != "arg") {
                LoadContext::FieldScope keyScope(ctx, key);
                ctx.Fail("unknown key of a call (a call has target, component, method and arg)");
            }
        }

        const TypeInfo* named = nullptr;
        if (c.contains("component")) {
            LoadContext::FieldScope part(ctx, "component");
            const json& comp = c["component"];
            if (!comp.is_string()) WrongType(ctx, comp, "a component type name");
            named = Registry::Get().Find(comp.get<std::string>());
            if (!named || !named->isComponent) ctx.Fail("unknown component type \"" + comp.get<std::string>() + "\"");
        }

        if (!c.contains("method")) ctx.Fail("a call needs a \"method\"");
        std::string method;
        {
            LoadContext::FieldScope part(ctx, "method");
            if (!c["method"].is_string()) WrongType(ctx, c["method"], "a method name");
            method = c["method"].get<std::string>();
        }
        const json* arg = c.contains("arg") ? &c["arg"] : nullptr;
        // Both locations are taken while this entry's scope is open, because the check on the
        // target may run after fieldPath has moved on.
        const LoadContext methodAt = At(ctx, "method");
        const LoadContext argAt = At(ctx, "arg");
        // The named type settles the method and the argument without the target, so these faults
        // surface before the reference is queued.
        if (named) {
            std::string problem = MethodProblem(*named, method, arg, methodAt, argAt);
            if (!problem.empty()) throw ContentError(problem);
        }

        if (!c.contains("target")) ctx.Fail("a call needs a \"target\" {\"ref\": \"id\"}");
        LoadContext::FieldScope part(ctx, "target");
        const json& target = c["target"];
        // Null is tested before the general shape, so an empty reference gets its own message and
        // not a type error.
        if (target.is_null() || (target.is_object() && target.contains("ref") && target["ref"].is_null()))
            ctx.Fail("a call needs a target; an empty reference would call nothing");
        if (!target.is_object() || target.size() != 1 || !target.contains("ref") || !target["ref"].is_string())
            WrongType(ctx, target, "a reference {\"ref\": \"id\"}");

        // The queued assign writes through this pointer, so calls_ must not be resized, nor the
        // event moved, before the references are resolved.
        SceneEvent::Call* call = &out.calls_[i];
        // Follows the presence of the key, not its value.
        call->hasArgument = arg != nullptr;
        call->argument = arg ? *arg : json();

        LoadContext::PendingRef ref;
        ref.id = target["ref"].get<std::string>();
        if (named) {
            ref.expected = named->name;
            // siblings stays true here, so an id that names an object leads to its first component
            // passing this test.
            ref.accepts = [named](const Object* o) {
                auto* comp = dynamic_cast<const Component*>(o);
                return comp && TypeIsA(comp->Type(), *named);
            };
        } else {
            // Without "component" the id must name the component to call.
            ref.expected = "component";
            ref.siblings = false;
            // Everything is accepted so that the exact object named by the id reaches check, which
            // can then ask for "component" in its message.
            ref.accepts = [](const Object*) { return true; };
            const std::string id = ref.id;
            const std::string targetWhere = ctx.Where();
            // arg points into the JSON being read, which need not exist any more when check runs,
            // so the lambda holds its own copy.
            const json argCopy = arg ? *arg : json();
            const bool hasArg = arg != nullptr;
            ref.check = [=](const Object* o) -> std::string {
                auto* comp = dynamic_cast<const Component*>(o);
                if (!comp)
                    return targetWhere + ": \"" + id +
                           "\" names an object; give \"component\" to say which of its components to call";
                return MethodProblem(comp->Type(), method, hasArg ? &argCopy : nullptr, methodAt, argAt);
            };
        }
        // The method is looked up again because only now is the type certain: the named one, or
        // else the target's own. False rejects a target that is no component or lacks the method.
        ref.assign = [call, named, method](Object* o) {
            auto* comp = dynamic_cast<Component*>(o);
            if (!comp) return false;
            call->method = (named ? *named : comp->Type()).FindMethod(method);
            call->target = Ref<Component>(comp);
            return call->method != nullptr;
        };
        ctx.DeferRef(std::move(ref));
    }
}

void FieldCodec<SceneEvent>::Copy(const SceneEvent& s, SceneEvent& d, CloneContext& ctx) {
    // Only the authored calls are taken over; the destination's code listeners are left as they
    // are.
    d.calls_ = s.calls_;
    // A copied Ref still points at the source's target, so each one goes through the clone's
    // mapping.
    for (SceneEvent::Call& call : d.calls_) call.target = ctx.Remap(call.target);
}

}  // namespace engine
