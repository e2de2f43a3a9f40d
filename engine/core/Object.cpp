/*
 * Gives each object a numbered handle and turns handles back into pointers. Construction claims a
 * table slot and copies its index and generation into the id; destruction empties the slot, raises
 * the generation and queues the index for reuse, so a lookup only has to compare generations to
 * reject a stale handle.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;
};
// Never destroyed: objects still alive at exit (a World torn down by a
// static destructor) must find the table in place.
Table& GetTable() {
    static Table* table = new Table;
    return *table;
}
}  // namespace

Object::Object() {
    Table& t = GetTable();
    std::uint32_t index;
    if (!t.freeList.empty()) {
        // If slot 5 was freed at generation 1, the object reusing it gets {5, 2}, and old {5, 1}
        // handles stay dead.
        index = t.freeList.back();
        t.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].object = this;
    id_ = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object() {
    Table& t = GetTable();
    Slot& s = t.slots[id_.index];
    s.object = nullptr;
    ++s.generation;
    // 4294967295 + 1 wraps to 0, the generation of a default ObjectId.
    if (s.generation == 0) s.generation = 1;
    t.freeList.push_back(id_.index);
    --t.live;
}

Object* Object::ResolveAny(ObjectId id) {
    if (id.index == 0) return nullptr;
    Table& t = GetTable();
    if (id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

Object* Object::Resolve(ObjectId id) {
    Object* o = ResolveAny(id);
    return (o && !o->destroyRequested_) ? o : nullptr;
}

std::size_t Object::LiveCount() { return GetTable().live; }

}  // namespace engine
