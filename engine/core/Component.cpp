/*
 * Forwards a component's lookups to its GameObject, and its enabling, routines and delayed calls
 * to the World. A delayed call is itself a routine, started and cancelled with the same extra true
 * argument that plain routines go without.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

// These accessors dereference gameObject_ unchecked; it is null until the component is attached,
// so a constructor must not use them.
Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }
const std::string& Component::tag() const { return gameObject_->tag; }
bool Component::CompareTag(std::string_view t) const { return gameObject_->tag == t; }

bool Component::isActiveAndEnabled() const {
    return enabled_ && IsAlive() && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the World is told, so isActiveAndEnabled() already gives the new answer during
    // that call. On an inactive object only the flag changes.
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !IsAlive()) return;
    if (enabled)
        World::Get().ActivateComponent(*this);
    else
        World::Get().DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return World::Get().Routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { World::Get().Routines().Stop(handle); }
void Component::StopAllRoutines() { World::Get().Routines().StopAllOf(Id()); }

namespace {
// fn is taken by value so that it lives in the coroutine frame; a reference would dangle after the
// first wait.
Routine InvokeAfter(std::function<void()> fn, float seconds, bool realTime) {
    if (realTime)
        co_await WaitForSecondsRealtime(seconds);
    else
        co_await WaitForSeconds(seconds);
    fn();
}
}  // namespace

void Component::Invoke(std::function<void()> fn, float seconds, bool realTime) {
    World::Get().Routines().Start(*this, InvokeAfter(std::move(fn), seconds, realTime), true);
}

void Component::CancelInvokes() { World::Get().Routines().StopAllOf(Id(), true); }

}  // namespace engine
