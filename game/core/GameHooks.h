#pragma once
// GameHooks: what game/core and the menus ask of components above or beside
// them (the run's sound player, the loaded level, the review prompt, the game
// services, the reminders); the level flow's win sound goes through the
// sound player's hook too. Each is a small interface the
// component implements; the controller looks the implementer up when it
// needs it and skips the call when there is none. So game/core stays the
// floor: nothing here, nor in the controller, knows their classes.
//
// How a hook is found (Find): a component class that answers a hook through
// its class-wide instance (a single-instance component: the achievement
// rules, the review prompt, the game services, the reminders) says so once,
// from its own .cpp, with
// GameHooks::AnswersThrough<Hook, T>(); then that instance answers every
// call, so every caller reaches the same one and the single-instance rule
// (a second copy destroys itself, or both) holds for all of them. Hooks no
// class answers that way — and stand-ins of tests and tools, where the
// class-wide instance gives none — resolve to the first live component
// implementing the hook, switched-off ones included (the audio manager and
// the level controller answered while switched off when the controller held
// them by class).
//
// Main thread only.
#include <string_view>

#include "engine/core/Routine.h"
#include "engine/core/World.h"

// The run's sound player (the audio manager): sounds by name.
class GameAudioHook {
public:
    virtual ~GameAudioHook() = default;
    virtual void Play(std::string_view sound) = 0;
    // The entry's loudness multiplier, 0 to 1.
    virtual void SetVolume(std::string_view sound, float volumeMult) = 0;
};

// The loaded level, as far as the return to the menu needs it.
class GameLevelHook {
public:
    virtual ~GameLevelHook() = default;
    // The level's end routine; the caller starts it.
    virtual engine::Routine EndLevel() = 0;
};

// The store review prompt, as the menu's review button asks for it.
class GameReviewHook {
public:
    virtual ~GameReviewHook() = default;
    // Starts the review window routine, whatever the prompt's timers say.
    virtual void ShowReview() = 0;
};

// The game services, as the menu's achievements button asks for them.
class GameServicesHook {
public:
    virtual ~GameServicesHook() = default;
    // Opens the achievements list, signing in first when needed.
    virtual void ShowAchievementsUI() = 0;
};

// The reminder notifications, as the settings screen's switch drives them.
class GameNotificationHook {
public:
    virtual ~GameNotificationHook() = default;
    // Cancels every reminder and schedules the week anew.
    virtual void SetupNotifications() = 0;
    // Cancels every pending and shown reminder.
    virtual void CancelNotifications() = 0;
};

namespace GameHooks {

template <typename Hook>
struct ClassInstance {
    // Written once by a static initialiser, read-only afterwards.
    inline static Hook* (*lookup)() = nullptr;
};

// Makes T's class-wide instance (T::Instance()) the answer to Hook. Returns
// true so a .cpp can call it from a static initialiser.
template <typename Hook, typename T>
bool AnswersThrough() {
    ClassInstance<Hook>::lookup = []() -> Hook* { return T::Instance(); };
    return true;
}

// The implementer of the hook, as above; null when none.
template <typename Hook>
Hook* Find() {
    if (auto* lookup = ClassInstance<Hook>::lookup)
        if (Hook* answer = lookup()) return answer;
    return engine::World::Get().FindObjectOfType<Hook>(true);
}

}  // namespace GameHooks
