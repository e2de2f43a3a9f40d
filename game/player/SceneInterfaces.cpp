// The call-time lookups of the interfaces the ball talks to (MovesDisplay,
// PlayerAchievements).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "engine/core/World.h"
#include "game/core/GameHooks.h"
#include "game/player/MovesDisplay.h"
#include "game/player/PlayerAchievements.h"

namespace {

// The kept component while it lives, else the first live component of the
// world that implements I (then kept). A miss costs one pass over the
// components; the kept one is found in constant time.
template <typename I>
I* FindImplementation(engine::Ref<engine::Component>& kept) {
    if (engine::Component* c = kept.Get())
        if (I* i = dynamic_cast<I*>(c)) return i;
    kept.Reset();
    I* found = engine::World::Get().FindObjectOfType<I>(true);
    if (found) kept = dynamic_cast<engine::Component*>(found);
    return found;
}

}  // namespace

MovesDisplay* MovesDisplay::Find() {
    static engine::SessionValue<engine::Ref<engine::Component>> kept;
    return FindImplementation<MovesDisplay>(*kept);
}

// The scene's achievement rules, through their class-wide instance (the
// same one the level flow and the air fields reach).
PlayerAchievements* PlayerAchievements::Find() { return GameHooks::Find<PlayerAchievements>(); }
