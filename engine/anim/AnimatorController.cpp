/*
 * Reads a controller's JSON into a graph in which states, triggers, properties and event paths
 * refer to each other by index, so playback needs no name lookups between them. The order of
 * reading matters: triggers and states come first because transitions and the default state are
 * resolved against them, and channel indexing comes last because it walks the clips of all the
 * states. Bad input ends the load through ctx.Fail or WrongType, and the code after those calls
 * relies on their not returning.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>

#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"

namespace engine {

// Returns -1 for an unknown name. Loading also calls it while the list is still growing, to detect
// duplicates, which is why a name has at most one match afterwards.
int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindTrigger(std::string_view n) const {
    for (std::size_t i = 0; i < triggers.size(); ++i)
        if (triggers[i] == n) return static_cast<int>(i);
    return -1;
}

namespace {

// ReadState refuses this as a state name, so "from" in a transition can't be ambiguous.
constexpr const char* kAnyStateName = "AnyState";

// An empty string is refused like a wrong type; what is the expected thing named in the error.
std::string ReadName(const json& v, LoadContext& ctx, const char* what) {
    if (!v.is_string() || v.get<std::string>().empty()) WrongType(ctx, v, what);
    return v.get<std::string>();
}

// The minimum itself is accepted, so a speed, exit time or duration of 0 is valid.
float ReadFloat(const json& v, LoadContext& ctx, float minimum) {
    if (!v.is_number()) WrongType(ctx, v, "a number");
    const float f = ToFloat(v, ctx);
    if (f < minimum) ctx.Fail("expected a number of at least " + FormatFloat(minimum) + ", found " + v.dump());
    return f;
}

void ReadState(AnimatorController& c, AnimatorState& s, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a state {\"name\", \"clip\"}");
    CheckKeys(v, ctx, {"name", "clip", "speed", "loop"});
    {
        // The scope lasts for this block, so a failure inside it is reported against this field.
        LoadContext::FieldScope scope(ctx, "name");
        if (!v.contains("name")) ctx.Fail("a state needs a name");
        s.name = ReadName(v["name"], ctx, "a state name");
        if (s.name == kAnyStateName) ctx.Fail("\"AnyState\" names every state in transitions; pick another state name");
        // Sees only the states before this one, because the caller appends s after it has been
        // read.
        if (c.FindState(s.name) >= 0) ctx.Fail("a second state named \"" + s.name + "\"");
    }
    // A missing or null clip leaves s.clip empty. Such a state is valid: it fires no events and
    // animates nothing, and can serve as a resting state.
    if (v.contains("clip") && !v["clip"].is_null()) {
        LoadContext::FieldScope scope(ctx, "clip");
        const json& clip = v["clip"];
        if (clip.is_string()) {
            s.clip = AssetCache::Load<AnimationClip>(clip.get<std::string>(), ctx);
        } else {
            s.clip = std::make_shared<AnimationClip>();
            // Needs s.name, read above: state "Open" of a controller named "door" gets the clip
            // name "door#Open".
            s.clip->name = c.name + "#" + s.name;
            ReadAnimationClip(*s.clip, clip, ctx);
        }
    }
    if (v.contains("speed")) {
        LoadContext::FieldScope scope(ctx, "speed");
        // 0 freezes the state at its start. Negative speeds are refused, in line with event
        // firing, which only looks forward in time.
        s.speed = ReadFloat(v["speed"], ctx, 0.f);
    }
    if (v.contains("loop")) {
        LoadContext::FieldScope scope(ctx, "loop");
        if (!v["loop"].is_boolean()) WrongType(ctx, v["loop"], "a boolean");
        s.loop = v["loop"].get<bool>();
    }
}

// Usable only once all states have been read; that is what lets a transition name any state,
// wherever it stands in the list.
int FindStateOrFail(const AnimatorController& c, const json& v, LoadContext& ctx) {
    const std::string n = ReadName(v, ctx, "a state name");
    const int i = c.FindState(n);
    if (i < 0) ctx.Fail("no state named \"" + n + "\"");
    return i;
}

void ReadTransition(const AnimatorController& c, AnimatorTransition& t, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a transition {\"from\", \"to\", \"trigger\"}");
    CheckKeys(v, ctx, {"from", "to", "trigger", "exitTime", "duration"});
    if (v.contains("from")) {
        LoadContext::FieldScope scope(ctx, "from");
        // "AnyState" and a missing "from" are treated alike: both leave t.from at its initial
        // value.
        if (!(v["from"].is_string() && v["from"].get<std::string>() == kAnyStateName))
            t.from = FindStateOrFail(c, v["from"], ctx);
    }
    {
        LoadContext::FieldScope scope(ctx, "to");
        if (!v.contains("to")) ctx.Fail("a transition needs a target state");
        t.to = FindStateOrFail(c, v["to"], ctx);
    }
    if (v.contains("trigger")) {
        LoadContext::FieldScope scope(ctx, "trigger");
        const std::string n = ReadName(v["trigger"], ctx, "a trigger name");
        t.trigger = c.FindTrigger(n);
        if (t.trigger < 0) ctx.Fail("trigger \"" + n + "\" is not in the controller's triggers");
    }
    // null counts as absent. A separate flag records the presence, because 0 is a real exit time
    // that is met at once.
    if (v.contains("exitTime") && !v["exitTime"].is_null()) {
        LoadContext::FieldScope scope(ctx, "exitTime");
        t.hasExitTime = true;
        t.exitTime = ReadFloat(v["exitTime"], ctx, 0.f);
    }
    if (v.contains("duration")) {
        LoadContext::FieldScope scope(ctx, "duration");
        // A fraction of the target state's length, not seconds: 0.1 into a state of length 2
        // blends for 0.2 s.
        t.duration = ReadFloat(v["duration"], ctx, 0.f);
    }
    // With neither condition, TransitionHolds would be true on every update and the source state
    // would be left as soon as it was entered.
    if (t.trigger < 0 && !t.hasExitTime) ctx.Fail("a transition needs a trigger or an exitTime");
    if (t.from == AnimatorTransition::kAnyState && t.trigger < 0)
        ctx.Fail("a transition from AnyState needs a trigger (an exit time alone would restart it every frame)");
}

// Gives every (path, property) and every event path an index.
void IndexChannels(AnimatorController& c) {
    // Curves of different states on the same path and property share one channel, which is what
    // lets a fade blend them. If the first state animates "active" on "Panel", and the second on
    // "Title" and then "Panel", the channels are Panel and Title, and the states hold {0} and {1,
    // 0}.
    for (AnimatorState& s : c.states) {
        // Entry i must belong to curve i of the clip, and likewise for events, since Animator
        // reads the lists side by side. Clearing first keeps them aligned if indexing is repeated.
        s.curveChannels.clear();
        s.eventTargets.clear();
        if (!s.clip) continue;
        for (const CurveBinding& b : s.clip->curves) {
            auto it = std::find_if(c.channels.begin(), c.channels.end(), [&](const AnimatorChannel& ch) {
                return ch.path == b.path && ch.property == b.property;
            });
            if (it == c.channels.end()) {
                c.channels.push_back({b.path, b.property, b.discrete});
                // push_back may have moved the storage, so the iterator is taken again before an
                // index is computed from it.
                it = c.channels.end() - 1;
            }
            s.curveChannels.push_back(static_cast<int>(it - c.channels.begin()));
        }
        // Events with the same path share one entry, so the animator looks each path up once when
        // binding.
        for (const AnimationEvent& e : s.clip->events) {
            auto it = std::find(c.eventPaths.begin(), c.eventPaths.end(), e.path);
            if (it == c.eventPaths.end()) {
                c.eventPaths.push_back(e.path);
                it = c.eventPaths.end() - 1;
            }
            s.eventTargets.push_back(static_cast<int>(it - c.eventPaths.begin()));
        }
    }
}

}  // namespace

void ReadAnimatorController(AnimatorController& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a controller {\"states\": […], \"transitions\": […]}");
    CheckKeys(v, ctx, {"type", "triggers", "defaultState", "states", "transitions"});
    if (v.contains("type") && v["type"] != "AnimatorController") {
        LoadContext::FieldScope scope(ctx, "type");
        ctx.Fail("asset type " + v["type"].dump() + " where AnimatorController is wanted");
    }
    // Has to come before the transitions, which may name only triggers declared here.
    if (v.contains("triggers")) {
        LoadContext::FieldScope scope(ctx, "triggers");
        const json& list = v["triggers"];
        if (!list.is_array()) WrongType(ctx, list, "a list of trigger names");
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
            std::string n = ReadName(list[i], ctx, "a trigger name");
            if (out.FindTrigger(n) >= 0) ctx.Fail("a second trigger named \"" + n + "\"");
            out.triggers.push_back(std::move(n));
        }
    }
    {
        LoadContext::FieldScope scope(ctx, "states");
        // Playback starts by indexing the list with defaultState, so a controller without states
        // could not run.
        if (!v.contains("states") || !v["states"].is_array() || v["states"].empty())
            ctx.Fail("a controller needs a non-empty list of states");
        const json& list = v["states"];
        out.states.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
            AnimatorState s;
            ReadState(out, s, list[i], ctx);
            out.states.push_back(std::move(s));
        }
    }
    // When the field is left out, defaultState keeps its initial value.
    if (v.contains("defaultState")) {
        LoadContext::FieldScope scope(ctx, "defaultState");
        out.defaultState = FindStateOrFail(out, v["defaultState"], ctx);
    }
    if (v.contains("transitions")) {
        LoadContext::FieldScope scope(ctx, "transitions");
        const json& list = v["transitions"];
        if (!list.is_array()) WrongType(ctx, list, "a list of transitions");
        // Two lists keep the authored order within each group, and TakeTransition picks the first
        // that holds. Authored as A to B, Any to C, B to A, Any to D, they end up as Any to C, Any
        // to D, A to B, B to A.
        std::vector<AnimatorTransition> fromAny, fromState;
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
            AnimatorTransition t;
            ReadTransition(out, t, list[i], ctx);
            (t.from == AnimatorTransition::kAnyState ? fromAny : fromState).push_back(t);
        }
        // Any-state transitions take precedence, as a "go there now" trigger should.
        out.transitions = std::move(fromAny);
        out.transitions.insert(out.transitions.end(), fromState.begin(), fromState.end());
    }
    IndexChannels(out);
}

// ReadAnimatorController is passed in as the reader, so a controller loaded from a file goes
// through the same checks and indexing.
std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::Load(const std::string& path, LoadContext& ctx) {
    return LoadJsonAsset<AnimatorController>(path, ctx, "AnimatorController", ReadAnimatorController);
}

}  // namespace engine
