/*
 * Keeps copies of template objects for reuse. A pool is found by its template's id; a second map,
 * from a copy's id to its pool key and idle flag, lets GiveBack work from the copy alone. Prewarm
 * and Take share Grow, which makes and registers a copy, and GiveBack appends to the idle list
 * that Take pops from the end. Copies are held as weak Refs and ids, so one destroyed elsewhere
 * leaves dead entries, which Prune drops before a pool grows and the counts skip.
 */
#include "engine/core/ObjectPool.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// A copy is made inside a batch and switched off before the batch ends, so
// it is never awoken while it waits: its first calls come with its first Take.
GameObject* CopyOfObject(const void* source, Transform& root) {
    World& world = World::Get();
    world.BeginBatch();
    // The cast holds because Prewarm and Take pass this function together with the address of a
    // GameObject.
    GameObject* copy = world.Instantiate(*static_cast<const GameObject*>(source), &root);
    copy->SetActive(false);
    world.EndBatch();
    return copy;
}
}  // namespace

ObjectPool& ObjectPool::Get() { return SessionState::Current().Get<ObjectPool>(); }

// A destroyed root reads as null here, so the next call makes a fresh default one. madeRoot_
// remembers it, so that SetRoot destroys a root the pool made and not one the game supplied.
Transform& ObjectPool::Root() {
    if (Transform* t = root_.Get()) return *t;
    GameObject* go = World::Get().CreateGameObject("ObjectPool");
    World::Get().DontDestroyOnLoad(*go);
    root_ = &go->transform();
    madeRoot_ = root_;
    return go->transform();
}

void ObjectPool::SetRoot(Transform& root) {
    Transform* old = root_.Get();
    root_ = &root;
    // copies_ also lists the copies that are out, so those move too, not just the idle ones.
    for (auto& [id, copy] : copies_) {
        auto* go = static_cast<GameObject*>(Object::Resolve(ObjectId{std::uint32_t(id >> 32), std::uint32_t(id)}));
        if (go && go->transform().parent() != &root) go->transform().SetParent(&root);
    }
    // The default root has nothing left to hold.
    if (old && old != &root && madeRoot_.Get() == old && old->childCount() == 0)
        World::Get().Destroy(&old->gameObject());
}

// Slot index 0 is never used, so a live template gives a nonzero object half. Index 5, generation
// 2 packs to (5 << 32) | 2 = 21474836482. Callers test that half before casting source to a
// GameObject.
ObjectPool::Key ObjectPool::KeyOf(const GameObject& templ) { return Key{0, IdOf(templ.Id())}; }

ObjectPool::Pool& ObjectPool::PoolOf(const Key& key, const std::string& name, const GameObject* templ) {
    auto it = pools_.find(key);
    if (it == pools_.end()) {
        it = pools_.emplace(key, Pool{}).first;
        it->second.name = name;
        if (templ) it->second.templ = Ref<GameObject>(*const_cast<GameObject*>(templ));  // only watched, never changed
    }
    return it->second;
}

void ObjectPool::SweepOrphans() {
    for (auto it = pools_.begin(); it != pools_.end();) {
        Pool& pool = it->second;
        // A key without an object half has no template to watch, so its pool is kept.
        if (it->first.object == 0 || pool.templ) {
            ++it;
            continue;
        }
        for (const Ref<GameObject>& r : pool.idle)
            if (GameObject* copy = r.Get()) {
                copies_.erase(IdOf(copy->Id()));
                World::Get().Destroy(copy);
            }
        // Copies still out stay known as copies: GiveBack finds no pool for
        // them and destroys them then.
        it = pools_.erase(it);
    }
}

void ObjectPool::Prune(Pool& pool) {
    auto dead = [](const Ref<GameObject>& r) { return !r; };
    // The map entries go first: a dead Ref still carries its id, and erasing it from pool.all
    // would lose the key.
    for (const Ref<GameObject>& r : pool.all)
        if (!r) copies_.erase(IdOf(r.Id()));
    std::erase_if(pool.all, dead);
    std::erase_if(pool.idle, dead);
}

// The new copy is registered as idle but not put on pool.idle. PrewarmPool adds it there; TakeFrom
// clears the flag instead.
GameObject* ObjectPool::Grow(const Key& key, Pool& pool, MakeCopy make, const void* source) {
    Prune(pool);
    GameObject* copy = make(source, Root());
    pool.all.emplace_back(copy);
    copies_[IdOf(copy->Id())] = Copy{key, true};
    return copy;
}

void ObjectPool::PrewarmPool(const Key& key, const std::string& name, MakeCopy make, const void* source, int count) {
    if (count < 0) {
        Log::EngineWarning("Can't pre-warm " + std::to_string(count) + " copies of '" + name + "': using 0");
        return;
    }
    SweepOrphans();
    Pool& pool = PoolOf(key, name, key.object ? static_cast<const GameObject*>(source) : nullptr);
    // Dead Refs would count towards the size below. With count 4 and four entries, one of them
    // dead, pruning leaves three and one copy is made.
    Prune(pool);
    pool.all.reserve(static_cast<std::size_t>(count));
    pool.idle.reserve(static_cast<std::size_t>(count));
    while (static_cast<int>(pool.all.size()) < count) pool.idle.emplace_back(Grow(key, pool, make, source));
}

GameObject* ObjectPool::TakeFrom(const Key& key, const std::string& name, MakeCopy make, const void* source,
                                 const glm::vec3& position, const glm::quat& rotation) {
    SweepOrphans();
    Pool& pool = PoolOf(key, name, key.object ? static_cast<const GameObject*>(source) : nullptr);
    GameObject* copy = nullptr;
    // Each entry is popped whether live or dead, so the loop ends with a live copy or an empty
    // list.
    while (!copy && !pool.idle.empty()) {
        copy = pool.idle.back().Get();  // null when something destroyed it while pooled
        pool.idle.pop_back();
    }
    if (!copy) copy = Grow(key, pool, make, source);
    copies_[IdOf(copy->Id())].idle = false;
    Transform& t = copy->transform();
    Transform& root = Root();
    if (t.parent() != &root) t.SetParent(&root, false);
    // Placed while still inactive, so OnEnable and Start see where it is.
    t.SetPosition(position);
    t.SetRotation(rotation);
    copy->SetActive(true);
    World::Get().RunStartsOf(*copy);
    return copy;
}

void ObjectPool::Prewarm(const GameObject& templ, int count) {
    PrewarmPool(KeyOf(templ), templ.name, &CopyOfObject, &templ, count);
}

GameObject* ObjectPool::Take(const GameObject& templ, const glm::vec3& position, const glm::quat& rotation) {
    return TakeFrom(KeyOf(templ), templ.name, &CopyOfObject, &templ, position, rotation);
}

void ObjectPool::GiveBack(GameObject& copy) {
    if (!copy.IsAlive()) return;  // being destroyed: nothing left to keep
    auto it = copies_.find(IdOf(copy.Id()));
    if (it == copies_.end()) {
        Log::EngineWarning("'" + copy.name +
                           "' was given back to the object pool but did not come from it: destroying it");
        World::Get().Destroy(&copy);
        return;
    }
    if (it->second.idle) {
        // Taking it twice later would hand one object to two users.
        Log::EngineWarning("'" + copy.name + "' was given back to the object pool twice");
        return;
    }
    // The first test catches a pool already swept, the second one whose template died since the
    // last sweep.
    auto pool = pools_.find(it->second.pool);
    if (pool == pools_.end() || (pool->first.object && !pool->second.templ)) {
        // Its template is gone: nobody can take this copy again.
        copies_.erase(it);
        World::Get().Destroy(&copy);
        return;
    }
    // Set before SetActive, so an OnDisable that gives the copy back again meets the check above
    // and cannot list it twice.
    it->second.idle = true;
    copy.SetActive(false);
    Transform& root = Root();
    if (copy.transform().parent() != &root) copy.transform().SetParent(&root, false);
    pool->second.idle.emplace_back(&copy);
}

int ObjectPool::IdleCount(const GameObject& templ) const {
    auto it = pools_.find(KeyOf(templ));
    if (it == pools_.end()) return 0;
    int n = 0;
    // Const, so it cannot prune: Refs that died since the last Prune are skipped instead.
    for (const Ref<GameObject>& r : it->second.idle) n += r ? 1 : 0;
    return n;
}

int ObjectPool::CopyCount(const GameObject& templ) const {
    auto it = pools_.find(KeyOf(templ));
    if (it == pools_.end()) return 0;
    int n = 0;
    for (const Ref<GameObject>& r : it->second.all) n += r ? 1 : 0;
    return n;
}

int ObjectPool::TotalCopies() const {
    // Every copy the pool knows of, the ones still out of a gone template's
    // pool included.
    int n = 0;
    for (const auto& [id, copy] : copies_) {
        // Undoes IdOf: the high half is the index, the low half the generation. Entries of
        // destroyed copies may linger in the map, so each id is resolved before it counts.
        const ObjectId object{static_cast<std::uint32_t>(id >> 32), static_cast<std::uint32_t>(id)};
        n += Object::Resolve(object) ? 1 : 0;
    }
    return n;
}

bool ObjectPool::Owns(const GameObject& object) const {
    return object.IsAlive() && copies_.count(IdOf(object.Id())) > 0;
}

}  // namespace engine
