#pragma once
// Object: the base of everything a handle can name (game objects, components).
//
// Every live Object owns one slot of a process-wide table. A slot carries a
// generation that grows each time the slot is freed, so a handle
// {index, generation} taken from a destroyed object never resolves again, even
// after the slot is reused. Index 0 is never used: a zero handle is null.
#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool IsNull() const { return index == 0; }
    friend constexpr bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id_; }
    // False from the moment Destroy was asked for (the object still exists
    // until the end of the frame, but no lookup returns it).
    bool IsAlive() const { return !destroyRequested_; }

    // Resolves a handle; nullptr when the object is gone or marked for destroy.
    static Object* Resolve(ObjectId id);
    // Like Resolve, but also returns objects whose destroy is pending.
    static Object* ResolveAny(ObjectId id);
    static std::size_t LiveCount();

protected:
    friend class World;
    friend class GameObject;
    bool destroyRequested_ = false;

private:
    ObjectId id_;
};

}  // namespace engine
