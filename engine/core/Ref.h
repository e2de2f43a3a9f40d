#pragma once
// Ref<T>: a weak handle to an Object (or to an interface an Object implements).
//
// Never keep a raw pointer to an object or component across frames; keep a
// Ref. It reads as null once its target is destroyed (from the moment Destroy
// is asked for), so "a stored instance whose object was destroyed counts as
// none" holds everywhere without bookkeeping.
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
        if (!other.Get()) id_ = other.Id();  // keep a dead handle dead, not null
    }

    static Ref FromId(ObjectId id) {
        Ref r;
        r.id_ = id;
        return r;
    }

    T* Get() const {
        Object* o = Object::Resolve(id_);
        if (!o) return nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<T*>(o);
        } else {
            return dynamic_cast<T*>(o);
        }
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    ObjectId Id() const { return id_; }
    // True when the handle was never set (as opposed to set and now dead).
    bool IsUnset() const { return id_.IsNull(); }

    void Reset(T* target = nullptr) {
        if (!target) {
            id_ = {};
            return;
        }
        if constexpr (std::is_base_of_v<Object, T>) {
            id_ = static_cast<const Object*>(target)->Id();
        } else {
            const Object* o = dynamic_cast<const Object*>(target);
            id_ = o ? o->Id() : ObjectId{};
        }
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    ObjectId id_;
};

}  // namespace engine
