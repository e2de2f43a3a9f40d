#pragma once
// Ref<T>: a weak handle to an Object (or to an interface an Object implements).
//
// Never keep a raw pointer to an object or component across frames; keep a
// Ref. It reads as null once its target is destroyed (from the moment Destroy
// is asked for), so "a stored instance whose object was destroyed counts as
// none" holds everywhere without bookkeeping.
//
// Test a Ref (if (ref), Get()) wherever its target may be gone. Going through
// one that reads as null (operator->, operator*) throws DeadRefError,
// "Ref<TypeName>: dereferenced a destroyed or unset object". A throw rather
// than an abort: every engine call into a component (its lifecycle and
// per-frame calls, routines, contacts, UI and authored events) catches and
// logs an exception with the component's type and object name, so the log
// names both the missing target's type and the code that reached for it, and
// only that one call stops, as with any other fault in a component. Outside
// such a call it ends the run: the app prints the message and exits with an
// error.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/core/Object.h"

namespace engine {

class GameObject;

class DeadRefError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A readable name of a type for messages: the registered name when it has
// one, else the demangled C++ name.
std::string DemangledName(const std::type_info& type);
template <typename T>
std::string RefTypeName() {
    if constexpr (std::is_same_v<T, GameObject>) {
        return "GameObject";
    } else if constexpr (requires { T::StaticType(); }) {
        return T::StaticType().name;
    } else {
        return DemangledName(typeid(T));
    }
}

namespace detail {
// Out of line, and handed the name's maker rather than the name, so that the
// check costs operator-> one branch and no code for building strings.
[[noreturn]] void ThrowDeadRef(std::string (*typeName)());
}  // namespace detail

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
    T* operator->() const {
        if (T* target = Get()) return target;
        detail::ThrowDeadRef(&RefTypeName<T>);
    }
    T& operator*() const { return *operator->(); }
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
