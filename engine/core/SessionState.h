#pragma once
// SessionState: the one owner of everything a run of the engine keeps between
// calls — the world and its objects, the clock, the frame systems, physics,
// tweens, animators, UI, audio, renderer, settings, the scene manager, the
// random streams — and of the game's class-wide values (stored instances,
// effect maxima, the game state). A system's `Get()` and a class-wide value
// resolve through the current session, so code reads as it would with plain
// statics, while a fresh session starts everything from its defaults and its
// end tears all of it down as a whole.
//
//   SessionState::Scope scope;          // a fresh engine until `scope` ends
//   World::Get().CreateGameObject(...); // this session's world
//
// Scopes nest: the innermost one is current, and the one outside it is
// current again when it ends. Outside every scope a process-default session
// answers (the app and the tools open a scope of their own; the test main
// opens one per test, so a test starts fresh even when it asks for nothing).
//
// What lives in a session: a per-type state object (`Get<T>()`, made on
// first use by T's default constructor) and class-wide values
// (`SessionValue<T>`, `SessionRef<T>`). Teardown, in this order: states that
// hold objects (those with an `EndObjects()`: the world) end them first, so
// every OnDestroy still finds the systems it talks to; then every state
// object goes, newest first.
//
// What outlives every session, on purpose (the only process-wide state):
//   - the object handle table (engine/core/Object.cpp): a handle kept past its
//     session must read as dead, never as an object of the next session;
//   - the log and its buffer (engine/core/Log.h): one channel for the process;
//   - the registries written once by static initialisers and read-only
//     afterwards: types and fields (TypeInfo, Fields' method checks),
//     property binders, the exit line's fields (engine/app/ExitReport.h);
//   - the main-thread queue (engine/platform/MainThreadQueue.h): worker
//     threads may post to it after their session ended; a session clears it
//     when it starts its systems and when it stops them;
//   - the shader sources, the font face and the texture ids with their
//     release list (render): read-only or keyed by id, shared by every GL
//     context of the process;
//   - stamps and markers that only ever grow or last one call: the UI
//     layout epoch (a stale cache must never match a later session's), the
//     routine being resumed, and scratch buffers that hold nothing between
//     calls (VectorIcon).
//
// Main thread only.
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class SessionState {
public:
    SessionState();
    ~SessionState();
    SessionState(const SessionState&) = delete;
    SessionState& operator=(const SessionState&) = delete;

    // The innermost live session (the process default outside every scope).
    static SessionState& Current() { return current_ ? *current_ : Default(); }

    // This session's T, made on first use.
    template <typename T>
    T& Get() {
        const std::size_t slot = SlotOf<T>();
        if (slot < slots_.size() && slots_[slot].object) return *static_cast<T*>(slots_[slot].object);
        T* made = new T();
        Adopt(slot, made, [](void* p) { delete static_cast<T*>(p); });
        // A state that holds objects (the world) ends them before anything
        // else of the session goes: it says so with an EndObjects().
        if constexpr (requires(T & t) { t.EndObjects(); })
            slots_[slot].endObjects = [](void* p) { static_cast<T*>(p)->EndObjects(); };
        return *made;
    }
    // The session's copy of a class-wide value (see SessionValue).
    template <typename T>
    T& Value(std::size_t slot, const T& initial) {
        if (slot < slots_.size() && slots_[slot].object) return *static_cast<T*>(slots_[slot].object);
        T* made = new T(initial);
        Adopt(slot, made, [](void* p) { delete static_cast<T*>(p); });
        return *made;
    }
    // This session's T when something has made it already, else null.
    template <typename T>
    T* Find() const {
        const std::size_t slot = SlotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot].object) : nullptr;
    }

    // How many state objects and values the session holds (0 for a fresh
    // session; the count a teardown test reads).
    std::size_t Size() const { return order_.size(); }
    // The first step of the teardown, now: every object of the world goes
    // (OnDisable/OnDestroy run) while every system is still there. For an
    // owner that has work to do between the objects and the rest (the app
    // session flushes settings that an OnDestroy may have changed).
    void DestroyObjects();
    bool TearingDown() const { return tearingDown_; }

    // Makes a fresh session current for the scope's lifetime.
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        SessionState& state() { return *state_; }

    private:
        SessionState* state_;
        SessionState* previous_;
    };

    // A slot number of its own, for SessionValue (types get theirs through Get).
    static std::size_t NewSlot();

private:
    template <typename T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NewSlot();
        return slot;
    }
    static SessionState& Default();
    void Adopt(std::size_t slot, void* object, void (*destroy)(void*));

    struct Slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
        void (*endObjects)(void*) = nullptr;
    };
    std::vector<Slot> slots_;
    std::vector<std::size_t> order_;  // slots in the order they were made
    bool tearingDown_ = false;

    static inline SessionState* current_ = nullptr;
};

// A class-wide value that belongs to the current session: declared as a
// static member (`inline static SessionValue<float> maxDuration_{0.f};`), it
// reads and writes the current session's copy, which starts as the declared
// initial value.
template <typename T>
class SessionValue {
public:
    SessionValue() : slot_(SessionState::NewSlot()) {}
    explicit SessionValue(T initial) : slot_(SessionState::NewSlot()), initial_(std::move(initial)) {}
    SessionValue(const SessionValue&) = delete;
    SessionValue& operator=(const SessionValue&) = delete;

    T& get() const { return SessionState::Current().Value(slot_, initial_); }
    T& operator*() const { return get(); }
    T* operator->() const { return &get(); }
    SessionValue& operator=(T value) {
        get() = std::move(value);
        return *this;
    }

private:
    std::size_t slot_;
    T initial_{};
};

// A stored instance that belongs to the current session
// (`static inline SessionRef<AudioManager> instance;`): reads as a Ref does.
template <typename T>
class SessionRef {
public:
    SessionRef() = default;
    SessionRef(const SessionRef&) = delete;
    SessionRef& operator=(const SessionRef&) = delete;

    T* Get() const { return ref_.get().Get(); }
    T* operator->() const { return ref_.get().operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset(T* target = nullptr) { ref_.get().Reset(target); }
    SessionRef& operator=(T* target) {
        ref_.get().Reset(target);
        return *this;
    }
    SessionRef& operator=(const Ref<T>& ref) {
        ref_.get() = ref;
        return *this;
    }
    Ref<T>& ref() const { return ref_.get(); }

private:
    SessionValue<Ref<T>> ref_;
};

}  // namespace engine
