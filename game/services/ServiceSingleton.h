#pragma once
// Registration of the services' single instances (the game services, the
// review prompt, the reminders): when created, a component becomes its
// type's instance, or — another already being the instance — destroys its
// own object and does nothing more. Each lives on an object of its own in
// the persistent prefab, so a later copy takes nothing else with it.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

// True when `self` is (now) the instance; false when its object is on its
// way out.
template <typename T>
bool RegisterSingleInstance(T* self) {
    T* registered = T::Instance();
    if (!self->IsAlive()) return false;  // one of several copies: all gone
    if (registered && registered != self) {
        engine::World::Get().Destroy(&self->gameObject());
        return false;
    }
    return true;
}
