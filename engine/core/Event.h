#pragma once
// Event<Args...>: a list of listeners raised together.
//
// Code listeners may name an owner object: once the owner is destroyed the
// listener is skipped (and dropped). A raise goes over a snapshot of the
// listeners, so a listener may subscribe or unsubscribe others (or itself)
// while the event is being raised; the change shows from the next raise.
// Scene-authored listeners (target + method name) are added by the content
// loader through AddListener as well.
//
// LiveListeners() counts the listeners held by every event of the process,
// so a soak can tell a listener list that keeps growing (a subscription
// that outlives the scene it was made for).
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using ListenerId = std::uint32_t;

namespace detail {
inline std::atomic<std::int64_t> liveListeners{0};
inline void CountListeners(std::int64_t n) { liveListeners.fetch_add(n, std::memory_order_relaxed); }
}  // namespace detail

// Listeners held by all events together.
inline std::int64_t LiveListeners() { return detail::liveListeners.load(std::memory_order_relaxed); }

template <typename... Args>
class Event {
public:
    Event() = default;
    Event(const Event& other) : listeners_(other.listeners_), nextId_(other.nextId_) { Counted(); }
    Event(Event&& other) noexcept : listeners_(std::move(other.listeners_)), nextId_(other.nextId_) {
        other.listeners_.clear();
    }
    Event& operator=(const Event& other) {
        if (this == &other) return *this;
        RemoveAllListeners();
        listeners_ = other.listeners_;
        nextId_ = other.nextId_;
        Counted();
        return *this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this == &other) return *this;
        RemoveAllListeners();
        listeners_ = std::move(other.listeners_);
        other.listeners_.clear();
        nextId_ = other.nextId_;
        return *this;
    }
    ~Event() { RemoveAllListeners(); }

    ListenerId AddListener(std::function<void(Args...)> fn, ObjectId owner = {}) {
        const ListenerId id = nextId_++;
        listeners_.push_back({id, owner, !owner.IsNull(), std::move(fn)});
        detail::CountListeners(1);
        return id;
    }
    void RemoveListener(ListenerId id) {
        detail::CountListeners(
            -static_cast<std::int64_t>(std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; })));
    }
    void RemoveAllListeners() {
        detail::CountListeners(-static_cast<std::int64_t>(listeners_.size()));
        listeners_.clear();
    }
    std::size_t ListenerCount() const { return listeners_.size(); }

    void Invoke(Args... args) {
        snapshot_.clear();
        snapshot_.reserve(listeners_.size());
        for (const Listener& l : listeners_) snapshot_.push_back(l);
        // A listener may raise this event again; give the nested raise its own list.
        std::vector<Listener> mine;
        mine.swap(snapshot_);
        bool sawDead = false;
        for (const Listener& l : mine) {
            if (l.hasOwner && !Object::Resolve(l.owner)) {
                sawDead = true;
                continue;
            }
            l.fn(args...);
        }
        if (sawDead)
            detail::CountListeners(-static_cast<std::int64_t>(
                std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && !Object::Resolve(l.owner); })));
        mine.clear();
        if (snapshot_.capacity() < mine.capacity()) snapshot_.swap(mine);
    }

private:
    void Counted() const { detail::CountListeners(static_cast<std::int64_t>(listeners_.size())); }

    struct Listener {
        ListenerId id;
        ObjectId owner;
        bool hasOwner;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
    std::vector<Listener> snapshot_;
    ListenerId nextId_ = 1;
};

}  // namespace engine
