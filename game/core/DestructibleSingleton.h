#pragma once
// DestructibleSingleton<T>: base of a per-scene single-instance component
// (the level controller, the achievement rules, the moves counter, the
// game-services, review and notification components).
//
// Instance() is Singleton's lookup without the last step: the stored
// instance, else the one T in the loaded scenes (inactive ones included; its
// object renamed after the type); with several copies it logs, destroys the
// objects of all of them and returns none; with none it returns none. It
// never makes an instance and never marks one to survive scene loads. The
// store is a Ref, so once the instance's scene is gone it counts as none and
// the next scene finds its own.
//
// Main thread only.
#include "game/core/Singleton.h"

template <typename T>
class DestructibleSingleton : public engine::Component {
public:
    static T* Instance() { return Tolvane::Utils::SingletonLookup::StoredOrFound(instance_.ref()); }

protected:
    // For a component that keeps itself as the instance when the lookup
    // gave it none.
    static void StoreInstance(T* instance) { instance_ = instance; }

private:
    // Each session's own, so a new session looks again.
    inline static engine::SessionRef<T> instance_;
};
