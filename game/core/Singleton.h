#pragma once
// Singleton<T>: base of a persistent single-instance component (the game
// controller), written as `class GameController : public Singleton<GameController>`.
//
// Instance() returns the stored instance. The store is a Ref, so an instance
// whose object has been destroyed counts as none from the moment Destroy is
// asked for. With none stored it looks through the loaded scenes for T
// components, inactive objects and disabled components included (a hidden
// copy is found, never duplicated by a second persistent one):
//   - exactly one: stored, and its object renamed after the type;
//   - more than one: the error below is logged and the objects of all of
//     them are destroyed;
//   - none (or none left): a new object named after the type is made with a
//     T component, stored and marked to survive scene loads.
// T's Awake may itself ask for Instance(): while the new object is being
// made it finds that very object, so it sees itself and goes on.
//
// The type's name is its registered name (ZARNEL_COMPONENT / ZARNEL_REGISTER).
// Main thread only.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace Tolvane::Utils::SingletonLookup {

// The stored instance if it lives, else the one T in the loaded scenes (then
// stored and its object renamed). Several: every one's object is destroyed
// and the result is none.
template <typename T>
T* StoredOrFound(engine::Ref<T>& stored) {
    if (T* t = stored.Get()) return t;
    stored.Reset();
    engine::World& world = engine::World::Get();
    const std::vector<T*> found = world.FindObjectsOfType<T>(true);
    const std::string& name = T::StaticType().name;
    if (found.size() == 1) {
        stored = found.front();
        found.front()->gameObject().name = name;
        return found.front();
    }
    if (found.size() > 1) {
        engine::Log::Error("Class " + name +
                           " exists multiple times in violation of singleton pattern. Destroying all copies");
        for (T* t : found) world.Destroy(&t->gameObject());
    }
    return nullptr;
}

}  // namespace Tolvane::Utils::SingletonLookup

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance() {
        if (T* t = Tolvane::Utils::SingletonLookup::StoredOrFound(instance_.ref())) return t;
        engine::World& world = engine::World::Get();
        engine::GameObject* go = world.CreateGameObject(T::StaticType().name);
        T* created = go->AddComponent<T>();  // its Awake may already have stored it
        if (!instance_.Get() && created->IsAlive()) instance_ = created;
        world.DontDestroyOnLoad(*go);
        return instance_.Get();
    }

protected:
    // For a component that keeps itself as the instance when the lookup
    // gave it none.
    static void StoreInstance(T* instance) { instance_ = instance; }

private:
    // Each session's own, so a new session looks again.
    inline static engine::SessionRef<T> instance_;
};
