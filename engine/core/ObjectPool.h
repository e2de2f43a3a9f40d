#pragma once
// ObjectPool: reusable copies of template objects, for short-lived effects
// (a ring at each fling, a particle burst at a contact).
//
//   ObjectPool::Get().Prewarm(*ringTemplate, 4);
//   GameObject* ring = ObjectPool::Get().Take(*ringTemplate, position, glm::quat(1, 0, 0, 0));
//   ...                                       // the effect plays
//   ObjectPool::Get().GiveBack(*ring);        // when it has finished
//
// Copies live under the pool's root and share its lifetime. The default root
// is an object named "ObjectPool", made on first use and marked to survive
// scene loads, so copies outlive every scene. SetRoot puts them under an
// object of the game's instead (the game controller's); they then live as
// long as it does. Keep the root unscaled: copies keep the template's local
// scale under it.
//
// A pooled copy is inactive. It gets no call at all until its first Take:
// Take places it (world position and rotation), activates it and runs its
// creation calls (Awake the first time, OnEnable) and its first-frame call
// (Start the first time) before handing it out, so the caller may use it at
// once and the copy saw the template's own values in Start. GiveBack
// deactivates it (OnDisable; its routines and delayed calls end) and moves
// it back under the root. A Take that finds the pool empty makes one more
// copy. Copies are keyed by their template, so one pool serves any number of
// templates.
//
// A pool lives as long as its template: once a template object is gone (a
// level's own effect templates go with their scene) its idle copies are
// destroyed with the scene switch (World::SwitchScene calls SweepOrphans;
// for any other loss of a template, at the next Prewarm or Take), and a copy
// still out is destroyed when it is given back, so level after level never
// piles up copies nobody can take, and the menu after a level holds none.
//
// Main thread only. Take and GiveBack allocate nothing of the pool's own
// once a template's copies exist.
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Transform;

class ObjectPool {
public:
    static ObjectPool& Get();
    // Forgets every pool and the root (tests). Copies already made stay as
    // ordinary objects.
    static void Reset();

    // The parent of every copy; the default one is made on first use.
    Transform& Root();
    // Copies made so far move under `root`, keeping their world place.
    void SetRoot(Transform& root);

    // Makes copies of `templ` until the pool holds `count` of them, taken or
    // not; a second call with the same count makes none.
    void Prewarm(const GameObject& templ, int count);
    // A copy of `templ` at a world position and rotation, active, with its
    // creation and first-frame calls done.
    GameObject* Take(const GameObject& templ, const glm::vec3& position,
                     const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f));
    // Back into the pool, inactive. An object that no Take handed out is
    // destroyed (with a warning): whoever gives it back is done with it.
    void GiveBack(GameObject& copy);

    // Copies of `templ` waiting in the pool / in existence (taken or not).
    int IdleCount(const GameObject& templ) const;
    int CopyCount(const GameObject& templ) const;
    // Live copies of every template together, taken or idle (a copy still out
    // of a template that is gone included).
    int TotalCopies() const;
    // True for a live copy made by this pool (pooled or taken).
    bool Owns(const GameObject& object) const;
    // Destroys the idle copies of every template that is gone and forgets
    // its pool.
    void SweepOrphans();

private:
    // Which pool: a template object today; a prefab asset overload keys its
    // pool by the asset's address and shares everything after the copy is made.
    struct Key {
        std::uintptr_t asset = 0;
        std::uint64_t object = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>()(k.object ^ (static_cast<std::uint64_t>(k.asset) * 0x9E3779B97F4A7C15ull));
        }
    };
    struct Pool {
        std::string name;                   // the template's, for messages
        Ref<GameObject> templ;              // the template object (none for an asset's pool)
        std::vector<Ref<GameObject>> idle;  // given back, the latest last
        std::vector<Ref<GameObject>> all;   // every copy made, for counting
    };
    struct Copy {
        Key pool;
        bool idle = true;
    };
    // Makes one more copy under `root`, inactive and not yet awoken.
    using MakeCopy = GameObject* (*)(const void* source, Transform& root);

    static Key KeyOf(const GameObject& templ);
    static std::uint64_t IdOf(ObjectId id) { return (std::uint64_t(id.index) << 32) | id.generation; }
    Pool& PoolOf(const Key& key, const std::string& name, const GameObject* templ = nullptr);
    GameObject* Grow(const Key& key, Pool& pool, MakeCopy make, const void* source);
    void Prune(Pool& pool);
    void PrewarmPool(const Key& key, const std::string& name, MakeCopy make, const void* source, int count);
    GameObject* TakeFrom(const Key& key, const std::string& name, MakeCopy make, const void* source,
                         const glm::vec3& position, const glm::quat& rotation);

    Ref<Transform> root_;
    Ref<Transform> madeRoot_;  // the default root, when the pool made one
    std::unordered_map<Key, Pool, KeyHash> pools_;
    std::unordered_map<std::uint64_t, Copy> copies_;  // by the copy's ObjectId
};

}  // namespace engine
