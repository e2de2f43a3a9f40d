#pragma once
// Event<Args...>: a list of listeners raised together.
//
// Code listeners may name an owner object: once the owner is destroyed the
// listener is skipped (and dropped). A raise goes over a snapshot of the
// listeners, so a listener may subscribe or unsubscribe others (or itself)
// while the event is being raised; the change shows from the next raise.
// Scene-authored listeners (target + method name) are added by the content
// loader through AddListener as well.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

using ListenerId = std::uint32_t;

template <typename... Args>
class Event {
public:
    ListenerId AddListener(std::function<void(Args...)> fn, ObjectId owner = {}) {
        const ListenerId id = nextId_++;
        listeners_.push_back({id, owner, !owner.IsNull(), std::move(fn)});
        return id;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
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
            std::erase_if(listeners_, [](const Listener& l) { return l.hasOwner && !Object::Resolve(l.owner); });
        mine.clear();
        if (snapshot_.capacity() < mine.capacity()) snapshot_.swap(mine);
    }

private:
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
