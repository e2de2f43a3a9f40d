#pragma once
// World: every live GameObject, the scenes they belong to, the per-frame
// calls in execution order, the routine scheduler and deferred destroys.
//
// One World per session (engine/core/SessionState.h; main thread only): a
// fresh session starts with an empty one, and the session's end destroys
// every object (OnDisable/OnDestroy still run) before any other system goes.
// Structural changes are committed at frame boundaries:
// Destroy marks at once (lookups and Refs stop finding the object) and frees
// in EndOfFrame, after OnDisable and OnDestroy ran.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CloneContext.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SessionState.h"

namespace engine {

class Component;
class Transform;

struct SceneInfo {
    int handle = 0;
    std::string path;  // "content/scenes/…": the one canonical name of a scene
    int buildIndex = -1;
};

class World {
public:
    static constexpr int kPersistentScene = -1;

    static World& Get() { return SessionState::Current().Get<World>(); }

    // ---- objects ----
    // A new active object in the scene being built (inside a load) or the
    // active scene.
    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    // Marks now, frees at the end of the frame (or after `delay` seconds of
    // game time). Destroying a Transform is refused, as it would orphan its object.
    void Destroy(Object* object, float delay = 0.f);
    // Removes at once, with OnDisable/OnDestroy. Tests and tools only.
    void DestroyImmediate(Object* object);
    // Moves the object's whole hierarchy (from its root) out of scene loads.
    void DontDestroyOnLoad(GameObject& object);
    // A copy of `original` and its children, with the copy's creation calls
    // run before this returns. References inside the copied hierarchy point
    // to the copies.
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);

    // ---- lookups (active objects only unless asked) ----
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* Find(std::string_view name) const;
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || !c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->isActiveAndEnabled()) out.push_back(t);
            }
        }
        return out;
    }
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (!c || !c->IsAlive()) continue;
            if (auto* t = dynamic_cast<T*>(c))
                if (includeInactive || c->isActiveAndEnabled()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

    // ---- scenes ----
    const SceneInfo& ActiveScene() const { return activeScene_; }
    // Destroys every object that does not survive scene loads (with their
    // OnDisable/OnDestroy), then makes a new empty active scene.
    void SwitchScene(std::string path, int buildIndex);

    // While a batch is open, new components are not awoken; EndBatch runs
    // Awake then OnEnable for all of them, object by object in creation
    // order, so every creation call of a load comes before any Start.
    void BeginBatch();
    void EndBatch();
    bool InBatch() const { return batchDepth_ > 0; }

    // ---- frame phases (called by the Engine) ----
    void RunFixedUpdate();
    void RunStarts();
    // Start now, in execution order, for the components of `root`'s
    // hierarchy that are waiting for their first frame (active, enabled,
    // not started). For code that hands out an object ready to use within a
    // frame, like the object pool; everything else waits for step 3.
    void RunStartsOf(GameObject& root);
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void RunApplicationPause(bool paused);
    void EndOfFrame();
    // Calls queued for the end of the current frame, after destroys (scene
    // activation uses this).
    void AtEndOfFrame(std::function<void()> fn);

    RoutineScheduler& Routines() { return routines_; }
    // Components in execution order (rebuilt when components come and go).
    const std::vector<Component*>& ComponentsInOrder();

    // ---- used by GameObject / Component ----
    void OnComponentAdded(Component& c);
    void ActivateComponent(Component& c);  // Awake/OnEnable per current state
    void DeactivateComponent(Component& c);
    // A list for GameObject's activity changes, lent for one change and
    // kept warm for the next: an activity change allocates nothing once the
    // lists have their size. One a nesting level (an OnEnable may switch
    // other objects on).
    class ActiveStatesLoan {
    public:
        ActiveStatesLoan();
        ~ActiveStatesLoan();
        ActiveStatesLoan(const ActiveStatesLoan&) = delete;
        ActiveStatesLoan& operator=(const ActiveStatesLoan&) = delete;
        std::vector<std::pair<GameObject*, bool>>& list() { return *list_; }

    private:
        World& world_;
        std::vector<std::pair<GameObject*, bool>>* list_;
    };
    // Calls `fn` on c, catching and logging any exception with the object's name.
    static void SafeCall(Component& c, const char* what, const std::function<void()>& fn);
    template <typename F>
    static void Call(Component& c, const char* what, F&& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            LogException(c, what, e.what());
        } catch (...) {
            LogException(c, what, "unknown exception");
        }
    }

private:
    friend class SessionState;
    World();
    // The session's end: every object goes at once, OnDisable/OnDestroy
    // still run.
    void EndObjects();
    static void LogException(Component& c, const char* what, const char* message);
    void MarkDestroyed(GameObject& go);
    void FreeObject(GameObject* go);
    void FreeComponent(Component* c);
    // Frees `ids` in order (OnDisable/OnDestroy first) and drops the freed
    // slots from the object and component lists.
    void FreeQueued(const std::vector<ObjectId>& ids);
    void DrainDestroyQueue();
    void RunPhase(const std::vector<Component*>& list, void (Component::*method)(), const char* name);
    GameObject* CloneHierarchy(const GameObject& original, Transform* parent, CloneContext& ctx,
                               std::vector<std::pair<const GameObject*, GameObject*>>& pairs);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // every live component, creation order
    std::vector<Component*> ordered_;     // execution order
    // The same order, only the components whose type overrides the call.
    std::vector<Component*> updateList_, fixedList_, lateList_;
    bool orderDirty_ = true;
    std::vector<std::pair<Component*, ObjectId>> scratch_;
    std::vector<ObjectId> pendingStart_;
    // RunStarts' lists, kept between frames so a frame with Starts to run
    // allocates nothing once they have their size.
    std::vector<ObjectId> startsTaken_;
    std::vector<Component*> startsReady_;
    std::vector<std::pair<Component*, ObjectId>> startsList_;
    bool runningStarts_ = false;
    std::vector<std::unique_ptr<std::vector<std::pair<GameObject*, bool>>>> activeLists_;
    std::size_t activeListsLent_ = 0;
    // Instantiate's map and pairs, kept warm the same way (depth 0 only: an
    // Instantiate inside another uses its own).
    CloneContext cloneContext_;
    std::vector<std::pair<const GameObject*, GameObject*>> clonePairs_;
    int instantiateDepth_ = 0;
    std::vector<ObjectId> batch_;
    int batchDepth_ = 0;
    std::vector<ObjectId> destroyQueue_;
    struct DelayedDestroy {
        ObjectId id;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::function<void()>> endOfFrame_;
    RoutineScheduler routines_;
    SceneInfo activeScene_;
    int nextSceneHandle_ = 1;
    std::uint64_t nextSequence_ = 1;
    bool inEndOfFrame_ = false;
};

// Shorthands in the engine's voice.
inline GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr) {
    return World::Get().Instantiate(original, parent);
}
inline void Destroy(Object* object, float delay = 0.f) { World::Get().Destroy(object, delay); }

}  // namespace engine
