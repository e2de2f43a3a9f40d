#pragma once
// Component: a behaviour or piece of data attached to a GameObject.
//
// The engine calls the lifecycle methods below when present (they default to
// nothing): Awake once when the component is created on an active object (or
// when its object first becomes active), OnEnable/OnDisable whenever it starts
// or stops being active and enabled, Start once before its first Update,
// Update/FixedUpdate/LateUpdate each frame or fixed step, the contact and
// trigger callbacks after each physics step, OnApplicationPause, and
// OnDestroy. Inactive objects and disabled components get no per-frame calls.
//
// Routines (C++20 coroutines, see Routine.h) and delayed calls belong to a
// component and die with it: they stop when it is destroyed or its object is
// deactivated.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class TypeInfo;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    Component();
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object that is active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    // The registered type of this component (name, execution order, fields).
    virtual const TypeInfo& Type() const = 0;

    template <typename T>
    T* GetComponent() const;

    // ---- lifecycle (override what you need) ----
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

    // ---- routines and delayed calls ----
    // Runs the routine at once up to its first wait, then the engine resumes
    // it after each wait. It ends with this component (destroy, deactivation)
    // or StopRoutine. Returns a handle that can be awaited and stopped.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `fn` after `seconds` of game time (or real time), unless this
    // component is gone or inactive by then.
    void Invoke(std::function<void()> fn, float seconds, bool realTime = false);
    void CancelInvokes();

    bool started() const { return started_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    std::uint64_t sequence_ = 0;  // creation order, the tie-break of execution order
};

}  // namespace engine

// GameObject completes Component's templates.
#include "engine/core/GameObject.h"
