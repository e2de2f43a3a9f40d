/*
 * Turns a clip's JSON into checked curves and timed events, and samples a curve at a given time.
 * ReadAnimationClip drives the loading: it hands each entry to ReadCurve or ReadEvent, tracks the
 * latest time seen and derives the clip's length from it. What the readers enforce is what
 * sampling relies on: a loaded curve has at least one key, its key times strictly increase, and a
 * smooth curve has its tangents filled in before first use. Property names, component types and
 * methods are resolved while loading, so a misspelled one fails there and not during playback.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/PropertyBinders.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"

namespace engine {

// ------------------------------------------------------------------ curves --

float AnimationCurve::Evaluate(float time) const {
    // An empty curve gives 0. Outside the keys the value is held, not extrapolated. These exits
    // also cover a single key, and they leave a time strictly between the first and last key, so
    // the search below can return neither begin() nor end().
    if (keys.empty()) return 0.f;
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Binary search: curves of UI moves are short, but a long one must not
    // cost a scan per frame.
    auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // upper_bound finds the first key later than time, so a time exactly on a key makes that key
    // a, with u = 0. A step curve therefore takes its new value at the key's own time, not just
    // after it.
    const Keyframe& b = *it;
    const Keyframe& a = *(it - 1);
    if (interpolation == CurveInterpolation::Step) return a.value;
    const float dt = b.time - a.time;
    // dt is above 0 only because key times strictly increase; keys filled in by other code must
    // keep that order too.
    const float u = (time - a.time) / dt;
    if (interpolation == CurveInterpolation::Linear) return a.value + (b.value - a.value) * u;
    // Cubic Hermite basis; tangents are per second, so scale by the span.
    const float u2 = u * u, u3 = u2 * u;
    const float h00 = 2.f * u3 - 3.f * u2 + 1.f;
    const float h10 = u3 - 2.f * u2 + u;
    const float h01 = -2.f * u3 + 3.f * u2;
    const float h11 = u3 - u2;
    // With keys (0, 0), (1, 10), (3, 20), the tangents are 0, 6.67 and 0. At time 0.5, u is 0.5
    // and the weights are 0.5, 0.125, 0.5 and -0.125, giving 5 - 0.83 = 4.17, where linear would
    // give 5.
    return h00 * a.value + h10 * dt * a.tangent + h01 * b.value + h11 * dt * b.tangent;
}

// The end keys get a flat tangent, so a smooth curve eases in and out. An inner key gets the slope
// between its two neighbours, whatever its own value: between (0, 0) and (3, 20) that is 20 / 3 =
// 6.67 per second. Call it again after changing keys, since Evaluate only reads the stored
// tangents.
void AnimationCurve::ComputeTangents() {
    const std::size_t n = keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i == 0 || i + 1 == n) {
            keys[i].tangent = 0.f;
            continue;
        }
        const Keyframe& p = keys[i - 1];
        const Keyframe& q = keys[i + 1];
        keys[i].tangent = (q.value - p.value) / (q.time - p.time);
    }
}

// ------------------------------------------------------------------ reading --

namespace {

float ReadNumber(const json& v, LoadContext& ctx, const char* what) {
    if (!v.is_number()) ctx.Fail(std::string("expected ") + what + ", found " + JsonKind(v));
    return ToFloat(v, ctx);
}

std::string ReadString(const json& v, LoadContext& ctx) {
    if (!v.is_string()) WrongType(ctx, v, "a string");
    return v.get<std::string>();
}

void ReadCurve(CurveBinding& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a curve {\"path\", \"property\", \"keys\"}");
    CheckKeys(v, ctx, {"path", "property", "interpolation", "keys"});
    if (v.contains("path")) {
        LoadContext::FieldScope scope(ctx, "path");
        out.path = ReadString(v["path"], ctx);
    }
    {
        LoadContext::FieldScope scope(ctx, "property");
        if (!v.contains("property")) ctx.Fail("a curve needs a property");
        out.property = ReadString(v["property"], ctx);
        const PropertyBinder* binder = PropertyBinders::Find(out.property);
        if (!binder)
            ctx.Fail("unknown property \"" + out.property + "\" (expected one of " + PropertyBinders::Names() + ")");
        // Relies on Fail not returning, as binder is null on that path. The flag also picks the
        // default interpolation below.
        out.discrete = binder->discrete;
    }
    AnimationCurve& curve = out.curve;
    curve.interpolation = out.discrete ? CurveInterpolation::Step : CurveInterpolation::Linear;
    if (v.contains("interpolation")) {
        LoadContext::FieldScope scope(ctx, "interpolation");
        const std::string mode = ReadString(v["interpolation"], ctx);
        if (mode == "linear")
            curve.interpolation = CurveInterpolation::Linear;
        else if (mode == "smooth")
            curve.interpolation = CurveInterpolation::Smooth;
        else if (mode == "step")
            curve.interpolation = CurveInterpolation::Step;
        else
            ctx.Fail("unknown interpolation \"" + mode + "\" (expected linear, smooth or step)");
        // A discrete property may still name "step" explicitly; only the two blending modes are
        // refused.
        if (out.discrete && curve.interpolation != CurveInterpolation::Step)
            ctx.Fail("\"" + out.property + "\" switches, it cannot blend: use \"step\" or leave interpolation out");
    }
    LoadContext::FieldScope scope(ctx, "keys");
    if (!v.contains("keys")) ctx.Fail("a curve needs keys [[time, value], …]");
    const json& keys = v["keys"];
    if (!keys.is_array() || keys.empty()) ctx.Fail("expected a non-empty list of keys [[time, value], …]");
    curve.keys.clear();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        LoadContext::FieldScope key(ctx, "[" + std::to_string(i) + "]");
        const json& k = keys[i];
        if (!k.is_array() || k.size() != 2) ctx.Fail("expected a key [time, value], found " + k.dump());
        Keyframe f;
        f.time = ReadNumber(k[0], ctx, "a time in seconds");
        f.value = ReadNumber(k[1], ctx, "a value");
        if (f.time < 0.f) ctx.Fail("key time " + FormatFloat(f.time) + " is before the clip's start");
        // Equal times are refused as well: times 0, 0.5, 0.5 fail at the third key. This keeps the
        // divisors in Evaluate and ComputeTangents above zero.
        if (!curve.keys.empty() && f.time <= curve.keys.back().time)
            ctx.Fail("key time " + FormatFloat(f.time) + " does not come after the previous key's " +
                     FormatFloat(curve.keys.back().time) + " (keys must be in increasing time)");
        curve.keys.push_back(f);
    }
    // Has to wait for the whole list, because an inner key's tangent needs the key after it. The
    // other modes never read tangents.
    if (curve.interpolation == CurveInterpolation::Smooth) curve.ComputeTangents();
}

void ReadEvent(AnimationEvent& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "an event {\"time\", \"component\", \"method\"}");
    CheckKeys(v, ctx, {"time", "path", "component", "method", "argument"});
    {
        LoadContext::FieldScope scope(ctx, "time");
        if (!v.contains("time")) ctx.Fail("an event needs a time in seconds");
        out.time = ReadNumber(v["time"], ctx, "a time in seconds");
        if (out.time < 0.f) ctx.Fail("event time " + FormatFloat(out.time) + " is before the clip's start");
    }
    if (v.contains("path")) {
        LoadContext::FieldScope scope(ctx, "path");
        out.path = ReadString(v["path"], ctx);
    }
    {
        LoadContext::FieldScope scope(ctx, "component");
        if (!v.contains("component")) ctx.Fail("an event needs the component type whose method it calls");
        const std::string type = ReadString(v["component"], ctx);
        // Resolved before the method, which is looked up on this type.
        out.component = Registry::Get().Find(type);
        if (!out.component || !out.component->isComponent) ctx.Fail("unknown component type \"" + type + "\"");
    }
    const MethodInfo* method = nullptr;
    {
        LoadContext::FieldScope scope(ctx, "method");
        if (!v.contains("method")) ctx.Fail("an event needs a method name");
        out.method = ReadString(v["method"], ctx);
        method = out.component->FindMethod(out.method);
        if (!method) ctx.Fail(out.component->name + " has no callable method \"" + out.method + "\"");
    }
    // An explicit null counts as no argument, the same as leaving the field out.
    out.hasArgument = v.contains("argument") && !v["argument"].is_null();
    if (out.hasArgument) {
        LoadContext::FieldScope arg(ctx, "argument");
        if (method->argType.empty()) ctx.Fail(out.component->name + "." + out.method + " takes no argument");
        // Methods with a registered check have the argument validated at load; for the others the
        // JSON is stored as it is.
        if (const MethodArgCheck* check = FindMethodArgCheck(*out.component, out.method)) (*check)(v["argument"], ctx);
        out.argument = v["argument"];
    }
}

}  // namespace

void ReadAnimationClip(AnimationClip& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a clip {\"curves\": […], \"events\": […]}");
    CheckKeys(v, ctx, {"length", "curves", "events"});
    // Clearing first means the resizes below create fresh entries, so an optional field left out
    // cannot keep a value from an earlier read into the same clip.
    out.curves.clear();
    out.events.clear();
    float last = 0.f;
    if (v.contains("curves")) {
        LoadContext::FieldScope scope(ctx, "curves");
        if (!v["curves"].is_array()) WrongType(ctx, v["curves"], "a list of curves");
        out.curves.resize(v["curves"].size());
        for (std::size_t i = 0; i < out.curves.size(); ++i) {
            LoadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
            ReadCurve(out.curves[i], v["curves"][i], ctx);
            // back() is valid because ReadCurve refuses an empty key list, and it is the curve's
            // latest time because the keys are in order.
            last = std::max(last, out.curves[i].curve.keys.back().time);
            // One property of one path may have a single curve. Curves that leave the path out
            // share the same default path, so two of them for the same property also clash.
            for (std::size_t j = 0; j < i; ++j)
                if (out.curves[j].path == out.curves[i].path && out.curves[j].property == out.curves[i].property)
                    ctx.Fail("a second curve for \"" + out.curves[i].property + "\" of \"" + out.curves[i].path + "\"");
        }
    }
    if (v.contains("events")) {
        LoadContext::FieldScope scope(ctx, "events");
        if (!v["events"].is_array()) WrongType(ctx, v["events"], "a list of events");
        out.events.resize(v["events"].size());
        for (std::size_t i = 0; i < out.events.size(); ++i) {
            LoadContext::FieldScope item(ctx, "[" + std::to_string(i) + "]");
            ReadEvent(out.events[i], v["events"][i], ctx);
            last = std::max(last, out.events[i].time);
        }
        // Events may be listed in any order. The stable sort keeps those with equal times in their
        // listed order.
        std::stable_sort(out.events.begin(), out.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    // Without a length the clip ends at its last key or event: keys to 1.2 s and an event at 1.5 s
    // give 1.5. A stated length of 2 is accepted and 1 is refused. A clip with neither curves nor
    // events gets 0.
    out.length = last;
    if (v.contains("length")) {
        LoadContext::FieldScope scope(ctx, "length");
        out.length = ReadNumber(v["length"], ctx, "a length in seconds");
        if (out.length < 0.f) ctx.Fail("a clip's length cannot be negative");
        if (out.length < last)
            ctx.Fail("length " + FormatFloat(out.length) + " s ends before the last key or event at " +
                     FormatFloat(last) + " s");
    }
}

std::shared_ptr<AnimationClip> AssetTraits<AnimationClip>::Load(const std::string& path, LoadContext& ctx) {
    return LoadJsonAsset<AnimationClip>(path, ctx, "AnimationClip", ReadAnimationClip);
}

}  // namespace engine
