/*
 * Plays a controller's states by turning elapsed time into property writes and method calls on an
 * object and its descendants. EnsureBound ties the animator to one controller and sizes the
 * per-channel arrays, so a channel index addresses the same property in accessors_, the sampled
 * values and the touched flags. Advance then moves time, fires the events passed, takes at most
 * one transition and writes the pose, in that order. Event methods may call back into Play or
 * SetTrigger, so each jump or reset bumps generation_, and the running pass compares it with its
 * own copy to know when to stop.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

ZARNEL_REGISTER(engine::Animator, "Animator") {
    b.Field("controller", &engine::Animator::controller)
        .Field("speed", &engine::Animator::speed)
        .Field("updateMode", &engine::Animator::updateMode)
        .Field("keepStateOnDisable", &engine::Animator::keepStateOnDisable)
        .Method("Play", &engine::Animator::Play)
        .Method("SetTrigger", &engine::Animator::SetTrigger)
        .Method("ResetTrigger", &engine::Animator::ResetTrigger);
}

namespace engine {
namespace {
// Kept in SessionState rather than in the animator, so all animators of a session share the one
// flag.
struct NotInstalledWarning {
    bool given = false;
};
}  // namespace

namespace {

// A single update never runs more loops of a looping state than this; a
// tiny clip under a huge step must not turn one frame into a long loop.
constexpr int kMaxLoopsPerUpdate = 64;

// currentStateName returns a reference, so the empty answer needs an object that outlives the
// call.
const std::string kNoState;

}  // namespace

std::string Animator::Context() const {
    return "Animator on '" + gameObject().name + "'" + (controller ? " (" + controller->name + ")" : std::string());
}

// ---------------------------------------------------------------- binding --

bool Animator::EnsureBound() {
    // Forgetting the binding here means that assigning the same controller again later binds
    // afresh and starts in the default state.
    if (!controller) {
        bound_ = nullptr;
        boundHold_.reset();
        return false;
    }
    // Only the address is compared, which is sound because boundHold_ keeps the bound graph alive:
    // a new controller can't be allocated at the old one's address. Edits made inside a bound
    // controller go unnoticed.
    if (controller.get() == bound_) return true;
    boundHold_ = controller;
    bound_ = controller.get();
    BindPaths();
    const std::size_t n = bound_->channels.size();
    valuesTo_.assign(n, 0.f);
    valuesFrom_.assign(n, 0.f);
    fadeStart_.assign(n, 0.f);
    touchedTo_.assign(n, 0);
    touchedFrom_.assign(n, 0);
    // Has to follow the assignment of bound_, from which it reads the default state and the number
    // of triggers.
    ResetToDefault();
    return true;
}

// A path or property that can't be resolved is logged and leaves an empty accessor in its slot.
// The slot must stay, since channel indices are positions, and WritePose passes over it while the
// other channels keep working.
void Animator::BindPaths() {
    const AnimatorController& c = *bound_;
    accessors_.assign(c.channels.size(), PropertyAccessor{});
    for (std::size_t i = 0; i < c.channels.size(); ++i) {
        const AnimatorChannel& ch = c.channels[i];
        Transform* t = transform().Find(ch.path);
        if (!t) {
            Log::EngineError(Context() + ": no object at path \"" + ch.path + "\" for property " + ch.property);
            continue;
        }
        const PropertyBinder* binder = PropertyBinders::Find(ch.property);
        if (binder) accessors_[i] = binder->bind(t->gameObject());
        // Catches both an unknown property name (no binder) and a binder that found nothing
        // suitable on the object.
        if (!accessors_[i])
            Log::EngineError(Context() + ": object '" + t->gameObject().name +
                             "' has nothing to animate for property " + ch.property);
    }
    eventTargets_.assign(c.eventPaths.size(), Ref<GameObject>());
    for (std::size_t i = 0; i < c.eventPaths.size(); ++i) {
        if (Transform* t = transform().Find(c.eventPaths[i]))
            eventTargets_[i] = Ref<GameObject>(&t->gameObject());
        else
            Log::EngineError(Context() + ": no object at path \"" + c.eventPaths[i] + "\" for animation events");
    }
}

// With the controller unchanged, only the object lookups are redone; the current state, its time,
// a running fade and set triggers survive. Otherwise this is a full binding, which starts over.
void Animator::Rebind() {
    if (bound_ && controller.get() == bound_)
        BindPaths();
    else
        EnsureBound();
}

// Requires bound_ to be set. Raising generation_ makes a reset from inside an event end the pass
// that fired it, just as a jump does.
void Animator::ResetToDefault() {
    current_ = Layer{bound_->defaultState, 0.0, true};
    fade_ = Fade{};
    triggers_.assign(bound_->triggers.size(), 0);
    ++generation_;
}

void Animator::OnEnable() {
    AnimatorSystem::Get().Add(*this);
    // Once a session: the warning says the same thing every time.
    bool& warned = SessionState::Current().Get<NotInstalledWarning>().given;
    if (!AnimatorSystem::Installed() && !warned) {
        warned = true;
        Log::EngineWarning(Context() + ": the AnimatorSystem is not installed, so no animator advances");
    }
    // On the very first enable nothing is bound yet, and the first Advance does the reset through
    // EnsureBound. Triggers set while disabled are cleared here unless keepStateOnDisable is on.
    if (!keepStateOnDisable && bound_) ResetToDefault();
}

void Animator::OnDisable() { AnimatorSystem::Get().Remove(*this); }

// ---------------------------------------------------------------- control --

void Animator::Enter(int state, float fadeSeconds) {
    if (fadeSeconds > 0.f && current_.state >= 0) {
        // The blend starts from what is on screen now, including a blend
        // that was still under way.
        for (std::size_t i = 0; i < accessors_.size(); ++i) {
            // Reads the live property, not a sampled curve, so a channel for which the outgoing
            // state has no curve still has a value to blend from.
            const PropertyAccessor& a = accessors_[i];
            Component* c = a.target.Get();
            fadeStart_[i] = c ? a.get(*c) : 0.f;
        }
        fade_.active = true;
        // Must be copied before current_ is overwritten below. The outgoing layer keeps its time
        // and goes on playing during the fade.
        fade_.from = current_;
        fade_.elapsed = 0.f;
        fade_.duration = fadeSeconds;
    } else {
        fade_ = Fade{};
    }
    current_ = Layer{state, 0.0, true};
    ++generation_;
}

void Animator::Play(const std::string& stateName) {
    if (!EnsureBound()) {
        Log::EngineError(Context() + ": Play(\"" + stateName + "\") without a controller");
        return;
    }
    const int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::EngineError(Context() + ": no state \"" + stateName + "\" to play");
        return;
    }
    // Playing the state that is already current restarts it from 0, and its events at 0 s fire
    // again.
    Enter(s, 0.f);
}

void Animator::CrossFade(const std::string& stateName, float normalizedTransitionTime) {
    if (!EnsureBound()) {
        Log::EngineError(Context() + ": CrossFade(\"" + stateName + "\") without a controller");
        return;
    }
    const int s = bound_->FindState(stateName);
    if (s < 0) {
        Log::EngineError(Context() + ": no state \"" + stateName + "\" to cross-fade to");
        return;
    }
    // Negative, infinite and NaN times become 0, which makes the call a plain cut.
    const float fraction = std::isfinite(normalizedTransitionTime) ? std::max(normalizedTransitionTime, 0.f) : 0.f;
    // The fraction refers to the target state, not the one being left: 0.25 into a state of length
    // 2 fades for 0.5 s.
    Enter(s, fraction * bound_->states[s].length());
}

void Animator::SetTrigger(const std::string& name) {
    if (!EnsureBound()) {
        Log::EngineError(Context() + ": SetTrigger(\"" + name + "\") without a controller");
        return;
    }
    const int t = bound_->FindTrigger(name);
    if (t < 0) {
        Log::EngineError(Context() + ": no trigger \"" + name + "\"");
        return;
    }
    // A flag, not a counter: setting it twice before a transition uses it counts once. It stays
    // set until consumed, reset by name or cleared by ResetToDefault.
    triggers_[t] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (!EnsureBound()) return;
    const int t = bound_->FindTrigger(name);
    if (t < 0) {
        Log::EngineError(Context() + ": no trigger \"" + name + "\" to reset");
        return;
    }
    triggers_[t] = 0;
}

bool Animator::IsTriggerSet(std::string_view name) const {
    // A const query can't bind, so after a controller change it reports nothing until the next
    // binding call.
    if (!bound_ || bound_ != controller.get()) return false;
    const int t = bound_->FindTrigger(name);
    return t >= 0 && triggers_[t];
}

const std::string& Animator::currentStateName() const {
    if (!bound_ || bound_ != controller.get() || current_.state < 0) return kNoState;
    return bound_->states[current_.state].name;
}

bool Animator::IsInState(std::string_view stateName) const { return currentStateName() == stateName; }

float Animator::NormalizedTime(const Layer& layer) const {
    const float len = bound_->states[layer.state].length();
    // A state without length has no ratio to give. It counts as 0 until its first advance and as
    // finished after that, so an exit time of up to 1 can still be met.
    if (len <= 0.f) return layer.fresh ? 0.f : 1.f;
    return static_cast<float>(layer.time / len);
}

float Animator::normalizedTime() const {
    if (!bound_ || bound_ != controller.get() || current_.state < 0) return 0.f;
    return NormalizedTime(current_);
}

// ----------------------------------------------------------------- update --

void Animator::Advance(float deltaTime) {
    if (!EnsureBound()) return;
    // Negative speeds would play backwards through events; not supported.
    const float step = std::max(deltaTime, 0.f) * std::max(speed, 0.f);
    // Compared after each step that can run event methods, since those may replace current_ and
    // fade_.
    const std::uint32_t generation = generation_;

    AdvanceLayer(current_, step);
    if (generation_ == generation && fade_.active) {
        // The outgoing state's events keep firing until the fade ends.
        AdvanceLayer(fade_.from, step);
        if (generation_ == generation) {
            // Uses the animator's speed but neither state's own speed, so a slow state doesn't
            // stretch the blend.
            fade_.elapsed += step;
            if (fade_.elapsed >= fade_.duration) fade_ = Fade{};
        }
    }
    // An event may have played another state or disabled this animator;
    // either way the rest of this update belongs to the old pass.
    if (generation_ == generation && isActiveAndEnabled()) TakeTransition();
    // Runs after a jump too, so the new state's first pose, or the first step of its fade, shows
    // in this same update.
    WritePose();
}

void Animator::AdvanceLayer(Layer& layer, float dt) {
    const AnimatorState& s = bound_->states[layer.state];
    const double from = layer.time;
    const double to = from + static_cast<double>(dt) * s.speed;
    const bool fresh = layer.fresh;
    // Time and fresh are stored before the events fire. An event may call Play, which replaces
    // current_, and storing them afterwards would overwrite the new state's start.
    layer.time = to;
    layer.fresh = false;
    FireEvents(layer.state, from, to, fresh, generation_);
}

void Animator::FireEvents(int stateIndex, double from, double to, bool fresh, std::uint32_t generation) {
    const AnimatorState& s = bound_->states[stateIndex];
    if (!s.clip || s.clip->events.empty()) return;
    const AnimationClip& clip = *s.clip;
    const double len = clip.length;
    // A pass over the clip: one loop of a looping state, or the whole play
    // of a one-shot. Each event fires once per pass, at the update whose
    // time range (from, to] holds it; the first update of a pass also takes
    // the pass's very start.
    int firstLoop = 0, lastLoop = 0;
    if (s.loop && len > 0.0) {
        // With a length of 0.5, an event at 0.1 and a step from 0.4 to 0.7, the loops are 0 and 1.
        // The event lies at 0.1 in loop 0, already passed, and at 0.6 in loop 1, where it fires.
        firstLoop = static_cast<int>(std::floor(from / len));
        lastLoop = static_cast<int>(std::floor(to / len));
        // Only events are cut off here; the layer's time has already moved the whole step.
        lastLoop = std::min(lastLoop, firstLoop + kMaxLoopsPerUpdate);
    }
    for (int loop = firstLoop; loop <= lastLoop; ++loop) {
        const double base = s.loop && len > 0.0 ? loop * len : 0.0;
        for (std::size_t i = 0; i < clip.events.size(); ++i) {
            const AnimationEvent& e = clip.events[i];
            const double at = base + e.time;
            if (at > to) break;  // sorted by time
            // An event exactly at from was fired by the previous update, which ended there. Only a
            // fresh state has had no such update, so its events at 0 s pass, even on a step of
            // zero.
            if (at < from || (at == from && !fresh)) continue;
            GameObject* go = eventTargets_[s.eventTargets[i]].Get();
            Component* target = nullptr;
            // Searched when the event fires, so components added after binding are found. The loop
            // ends before the method runs, which leaves that method free to change the component
            // list.
            if (go)
                for (const auto& c : go->components())
                    if (c->IsAlive() && TypeIsA(c->Type(), *e.component)) {
                        target = c.get();
                        break;
                    }
            if (!target) {
                Log::EngineError(Context() + ": animation event " + e.component->name + "." + e.method + " finds no " +
                                 e.component->name + " at path \"" + e.path + "\"");
                continue;
            }
            if (const MethodInfo* m = target->Type().FindMethod(e.method)) {
                const nlohmann::json* arg = e.hasArgument ? &e.argument : nullptr;
                World::Call(*target, "animation event", [&] { m->invoke(*target, arg); });
            }
            // Returns without touching s, clip or e again: if the method bound another controller,
            // the graph they refer to may be gone.
            if (generation_ != generation) return;
        }
    }
}

// A trigger and an exit time on the same transition must both hold. A set trigger waits for the
// exit time and isn't used up meanwhile.
bool Animator::TransitionHolds(const AnimatorTransition& t) const {
    if (t.trigger >= 0 && !triggers_[t.trigger]) return false;
    if (!t.hasExitTime) return true;
    const AnimatorState& s = bound_->states[current_.state];
    const float n = NormalizedTime(current_);
    // On a looping state an exit time below 1 comes round once per loop.
    if (s.loop && t.exitTime < 1.f) return n - std::floor(n) >= t.exitTime || n >= 1.f + t.exitTime;
    return n >= t.exitTime;
}

// List order decides when several transitions hold. Only the taken one's trigger is cleared;
// others stay set for later updates.
bool Animator::TakeTransition() {
    for (const AnimatorTransition& t : bound_->transitions) {
        if (t.from != AnimatorTransition::kAnyState && t.from != current_.state) continue;
        if (!TransitionHolds(t)) continue;
        if (t.trigger >= 0) triggers_[t.trigger] = 0;
        // Like CrossFade, the duration is a fraction of the target state's length.
        Enter(t.to, t.duration * bound_->states[t.to].length());
        return true;
    }
    return false;
}

void Animator::Sample(const Layer& layer, std::vector<float>& values, std::vector<unsigned char>& touched) const {
    // Only the flags are cleared. Values of untouched channels are left over from earlier samples
    // and must not be read.
    std::fill(touched.begin(), touched.end(), 0);
    const AnimatorState& s = bound_->states[layer.state];
    if (!s.clip) return;
    const double len = s.clip->length;
    double t = layer.time;
    // A loop of 0.5 s at time 1.3 samples 0.3, and a one-shot stays on its last pose. Wrapping
    // happens in double, before the cast to float, so long-running loops stay exact.
    if (s.loop && len > 0.0)
        t = std::fmod(t, len);
    else
        t = std::min(t, len);
    const auto& curves = s.clip->curves;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const int ch = s.curveChannels[i];
        values[ch] = curves[i].curve.Evaluate(static_cast<float>(t));
        touched[ch] = 1;
    }
}

void Animator::WritePose() {
    if (!bound_ || current_.state < 0) return;
    Sample(current_, valuesTo_, touchedTo_);
    const bool fading = fade_.active;
    float w = 1.f;
    if (fading) {
        Sample(fade_.from, valuesFrom_, touchedFrom_);
        // 0.1 s into a 0.4 s fade gives w = 0.25; a channel going from 2 to 6 is then written as 2
        // * 0.75 + 6 * 0.25 = 3.
        w = fade_.duration > 0.f ? std::clamp(fade_.elapsed / fade_.duration, 0.f, 1.f) : 1.f;
    }
    const AnimatorController& c = *bound_;
    for (std::size_t i = 0; i < accessors_.size(); ++i) {
        const PropertyAccessor& a = accessors_[i];
        const bool to = touchedTo_[i] != 0;
        const bool from = fading && touchedFrom_[i] != 0;
        if (!to && !from) continue;
        Component* target = a.target.Get();
        // Covers both a target that no longer exists and a channel that BindPaths couldn't
        // resolve.
        if (!target || !a.get) continue;
        float v;
        if (!fading || c.channels[i].discrete)
            v = to ? valuesTo_[i] : valuesFrom_[i];
        else if (to)
            v = (from ? valuesFrom_[i] : fadeStart_[i]) * (1.f - w) + valuesTo_[i] * w;
        else
            v = valuesFrom_[i];  // only the outgoing state animates it: it plays on to its own pose
        // Unchanged values are not written, so a still pose does not mark
        // transforms as changed every frame.
        if (a.get(*target) != v) a.set(*target, v);
    }
}

}  // namespace engine
