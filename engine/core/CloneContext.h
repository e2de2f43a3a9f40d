#pragma once
// CloneContext: the map from original objects to their copies while an
// object hierarchy is copied. A reference to something inside the copied
// hierarchy is redirected to the copy; a reference outside it stays as is.
#include <unordered_map>

#include "engine/core/Ref.h"

namespace engine {

class CloneContext {
public:
    void Map(ObjectId original, Object* copy) { map_[Key(original)] = copy; }
    // Empties the map and keeps its buckets for the next copy.
    void Clear() { map_.clear(); }

    template <typename T>
    Ref<T> Remap(const Ref<T>& ref) const {
        auto it = map_.find(Key(ref.Id()));
        if (it == map_.end()) return ref;
        if constexpr (std::is_base_of_v<Object, T>) {
            return Ref<T>(static_cast<T*>(it->second));
        } else {
            return Ref<T>(dynamic_cast<T*>(it->second));
        }
    }

private:
    static std::uint64_t Key(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
    std::unordered_map<std::uint64_t, Object*> map_;
};

}  // namespace engine
