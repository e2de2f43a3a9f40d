/*
 * Owns the game objects and drives the life of their components: Awake and OnEnable on activation,
 * Start from a queue, the per-frame phases, then OnDisable and OnDestroy on the way out. New
 * components go through OnComponentAdded to ActivateComponent, at once or, inside a batch, when
 * the outermost batch ends. Destroy marks and queues; the memory goes when the queue is drained at
 * the end of a frame or in a scene switch, or at once through DestroyImmediate. Since callbacks
 * can destroy what a loop has yet to reach, the loops that run them over many components resolve
 * ids again before each call.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/CloneContext.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace engine {
World::World() {
    activeScene_.handle = nextSceneHandle_++;
    activeScene_.path = "";
    activeScene_.buildIndex = -1;
}

void World::EndObjects() {
    // In rounds: an OnDestroy may make objects on the way out, and those go
    // in the next round. A world that keeps making more is cut off.
    for (int round = 0; round < 8 && !objects_.empty(); ++round) {
        routines_.Clear();
        delayedDestroys_.clear();
        // Nothing queued for the end of a frame runs: a scene switch or a
        // background load must not land while the world is torn down.
        endOfFrame_.clear();
        for (auto& go : objects_)
            if (!go->destroyRequested_ && !go->transform().parent()) Destroy(go.get());
        EndOfFrame();
    }
    if (!objects_.empty())
        Log::EngineError("World: objects kept making objects while the world was torn down; " +
                         std::to_string(objects_.size()) + " left");
    routines_.Clear();
}

void World::LogException(Component& c, const char* what, const char* message) {
    Log::EngineError(std::string("Exception in ") + c.Type().name + "." + what + " of '" + c.gameObject().name +
                     "': " + message);
}

void World::SafeCall(Component& c, const char* what, const std::function<void()>& fn) { Call(c, what, fn); }

// ---------------------------------------------------------------- objects --

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject* raw = go.get();
    raw->scene_ = activeScene_.handle;
    objects_.push_back(std::move(go));
    OnComponentAdded(raw->transform());
    if (parent) raw->transform().SetParent(parent, false);
    return raw;
}

// sequence_ records creation order, which breaks ties between equal execution orders. A batch
// queues ids, as a component may be gone by EndBatch.
void World::OnComponentAdded(Component& c) {
    c.sequence_ = nextSequence_++;
    components_.push_back(&c);
    orderDirty_ = true;
    if (batchDepth_ > 0) {
        batch_.push_back(c.Id());
        return;
    }
    ActivateComponent(c);
}

void World::ActivateComponent(Component& c) {
    if (!c.IsAlive() || !c.gameObject().activeInHierarchy()) return;
    // Inside a batch the batch's end awakens it, after every object exists.
    // (Queue it even when it was created before the batch: an inactive
    // object switched on inside a load would otherwise never awaken.)
    if (batchDepth_ > 0 && !c.awoken_) {
        batch_.push_back(c.Id());
        return;
    }
    // Awake runs once per component, even on a disabled one, as long as its object is active. The
    // flag is set before the call so that an activation from inside Awake can't run it again.
    if (!c.awoken_) {
        c.awoken_ = true;
        const StartupTimeline::Span span("Awake", c.Type().name.c_str());
        Call(c, "Awake", [&] { c.Awake(); });
    }
    // Tested afresh because Awake may have disabled or destroyed the component. enabledCalled_
    // pairs each OnEnable with one OnDisable. Start is only queued here, and RunPhase leaves the
    // component out until started_ is set.
    if (c.enabled_ && !c.enabledCalled_ && c.IsAlive() && c.gameObject().activeInHierarchy()) {
        c.enabledCalled_ = true;
        Call(c, "OnEnable", [&] { c.OnEnable(); });
        if (!c.started_) pendingStart_.push_back(c.Id());
    }
}

void World::DeactivateComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    Call(c, "OnDisable", [&] { c.OnDisable(); });
}

void World::BeginBatch() { ++batchDepth_; }

// Only the outermost end awakens, so nested loads and copies wait for it. The list is swapped out
// first, as an Awake may open a batch of its own. An id queued twice does no harm: awoken_ and
// enabledCalled_ stop a second call.
void World::EndBatch() {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return;
    std::vector<ObjectId> pending;
    pending.swap(batch_);
    for (ObjectId id : pending)
        if (auto* c = static_cast<Component*>(Object::Resolve(id))) ActivateComponent(*c);
}

// Marks the whole subtree at once, while Destroy queues only the top object's id; FreeObject then
// collects the children itself.
void World::MarkDestroyed(GameObject& go) {
    go.destroyRequested_ = true;
    for (auto& c : go.components_) c->destroyRequested_ = true;
    for (Transform* child : go.transform().children()) MarkDestroyed(child->gameObject());
}

void World::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    // A delayed object is left unmarked and goes at the first EndOfFrame whose game time has
    // reached the mark: at time 10 with a delay of 0.5, that is 10.5. Game time stands still in a
    // pause, so the delay does too.
    if (delay > 0.f) {
        delayedDestroys_.push_back({object->Id(), Time::time() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        MarkDestroyed(*go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::EngineError("Can't destroy the Transform of '" + c->gameObject().name +
                             "': destroy its GameObject instead");
            return;
        }
        c->destroyRequested_ = true;
    }
    destroyQueue_.push_back(object->Id());
}

// Sets the frame's queue aside so that only this object is freed now, and puts it back before
// FreeQueued runs, because OnDestroy callbacks add to it. If Destroy refuses the object (no longer
// alive, or a Transform), mine is empty and nothing is freed.
void World::DestroyImmediate(Object* object) {
    if (!object) return;
    std::vector<ObjectId> saved;
    saved.swap(destroyQueue_);
    Destroy(object);
    std::vector<ObjectId> mine;
    mine.swap(destroyQueue_);
    destroyQueue_ = std::move(saved);
    // One pass only: whatever OnDestroy destroys here waits in the frame's
    // queue like any other destroy.
    FreeQueued(mine);
}

// A null object fails both casts and is skipped. Freed slots are nulled during the pass and
// removed together at the end, so code reached from a callback can meet null entries in objects_.
void World::FreeQueued(const std::vector<ObjectId>& ids) {
    for (ObjectId id : ids) {
        Object* o = Object::ResolveAny(id);
        if (auto* go = dynamic_cast<GameObject*>(o))
            FreeObject(go);
        else if (auto* c = dynamic_cast<Component*>(o))
            FreeComponent(c);
    }
    std::erase_if(components_, [](Component* c) { return c == nullptr; });
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& go) { return go == nullptr; });
}

void World::DrainDestroyQueue() {
    // OnDestroy may destroy more; keep going until the queue is dry. Each
    // pass swaps the queue out first, so what a pass destroys lands in the
    // next one, after everything already queued.
    std::vector<ObjectId> queue;
    while (!destroyQueue_.empty()) {
        queue.swap(destroyQueue_);
        FreeQueued(queue);
        queue.clear();
    }
}

// Order matters: OnDisable and OnDestroy need the component whole, its routines stop next, and
// RemoveComponentNow comes last because c must not be used after it. A component that never awoke
// gets no OnDestroy.
void World::FreeComponent(Component* c) {
    DeactivateComponent(*c);
    if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
    routines_.StopAllOf(c->Id());
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) *it = nullptr;
    orderDirty_ = true;
    c->gameObject().RemoveComponentNow(c);
}

void World::FreeObject(GameObject* go) {
    // OnDisable for the whole subtree first, then OnDestroy, then memory.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
    // Indexes rather than iterators, since a callback may add a component and move the list's
    // storage.
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i) DeactivateComponent(*g->components_[i]);
    for (GameObject* g : subtree)
        for (std::size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (c->awoken_) Call(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    go->transform().DetachFromParent();
    for (GameObject* g : subtree) {
        for (auto& c : g->components_) {
            routines_.StopAllOf(c->Id());
            auto it = std::find(components_.begin(), components_.end(), c.get());
            if (it != components_.end()) *it = nullptr;
        }
        auto it = std::find_if(objects_.begin(), objects_.end(), [g](const auto& p) { return p.get() == g; });
        if (it != objects_.end()) it->reset();
    }
    orderDirty_ = true;
}

// Works on the root, whichever object of the tree is passed, because SwitchScene picks what to
// destroy by looking at roots alone.
void World::DontDestroyOnLoad(GameObject& object) {
    std::vector<Transform*> stack{&object.transform().root()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().scene_ = kPersistentScene;
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

// Copies the tree and its components but not their registered fields, which wait until ctx knows
// every copy. Transform values are the exception and are copied here. Parents enter pairs before
// their children.
GameObject* World::CloneHierarchy(const GameObject& original, Transform* parent, CloneContext& ctx,
                                  std::vector<std::pair<const GameObject*, GameObject*>>& pairs) {
    GameObject* copy = CreateGameObject(original.name);
    copy->tag = original.tag;
    copy->layer = original.layer;
    copy->activeSelf_ = original.activeSelf_;
    if (parent) copy->transform().SetParent(parent, false);
    Transform& t = copy->transform();
    t.localPosition_ = original.transform().localPosition_;
    t.localRotation_ = original.transform().localRotation_;
    t.localScale_ = original.transform().localScale_;
    t.MarkChanged();
    ctx.Map(original.Id(), copy);
    ctx.Map(original.transform().Id(), &copy->transform());
    // Index 0 is the Transform, which CreateGameObject has already made. The components skipped
    // here must be the same ones Instantiate skips, or its two indexes drift apart.
    for (std::size_t i = 1; i < original.components_.size(); ++i) {
        const Component& src = *original.components_[i];
        if (!src.IsAlive()) continue;
        const TypeInfo& type = src.Type();
        if (!type.create) continue;
        auto c = type.create();
        c->enabled_ = src.enabled_;
        ctx.Map(src.Id(), c.get());
        copy->AttachComponent(std::move(c));
    }
    pairs.emplace_back(&original, copy);
    for (Transform* child : original.transform().children())
        if (child->gameObject().IsAlive()) CloneHierarchy(child->gameObject(), &copy->transform(), ctx, pairs);
    return copy;
}

World::ActiveStatesLoan::ActiveStatesLoan() : world_(World::Get()) {
    // Loans stack: a SetParent made from a callback of another one takes the next list, and lists
    // are kept for reuse. The unique_ptr keeps a lent list in place while activeLists_ grows.
    if (world_.activeListsLent_ == world_.activeLists_.size())
        world_.activeLists_.push_back(std::make_unique<std::vector<std::pair<GameObject*, bool>>>());
    list_ = world_.activeLists_[world_.activeListsLent_++].get();
    list_->clear();
}

World::ActiveStatesLoan::~ActiveStatesLoan() {
    list_->clear();
    --world_.activeListsLent_;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
    // Without the batch, Awake would run on copies whose fields have not been filled in yet.
    BeginBatch();
    // The outermost copy reuses the world's map and list; one made inside
    // it (from a field's copy) gets its own.
    CloneContext local;
    std::vector<std::pair<const GameObject*, GameObject*>> localPairs;
    const bool outer = instantiateDepth_++ == 0;
    CloneContext& ctx = outer ? cloneContext_ : local;
    std::vector<std::pair<const GameObject*, GameObject*>>& pairs = outer ? clonePairs_ : localPairs;
    ctx.Clear();
    pairs.clear();
    // Lowers the depth only when the function is left, after EndBatch. An Instantiate called from
    // an Awake that EndBatch runs therefore still counts as nested and uses its own map and list.
    struct Depth {
        int& depth;
        ~Depth() { --depth; }
    } depth{instantiateDepth_};
    GameObject* root = CloneHierarchy(original, parent, ctx, pairs);
    // Fields after every copy exists, so references inside the copy resolve to copies.
    for (auto& [src, dst] : pairs) {
        // d counts the copy's components and moves only past ones that were cloned. With a dead B
        // in Transform, A, B, C the copy holds Transform, A, C, so C at index 3 pairs with d = 2.
        std::size_t d = 1;
        for (std::size_t i = 1; i < src->components_.size() && d < dst->components_.size(); ++i) {
            const Component& from = *src->components_[i];
            if (!from.IsAlive() || !from.Type().create) continue;
            Component& to = *dst->components_[d++];
            for (const FieldInfo& f : from.Type().fields)
                if (f.copy) f.copy(from.Type().ObjectOf(from), to.Type().ObjectOf(to), ctx);
        }
    }
    pairs.clear();
    EndBatch();
    return root;
}

GameObject* World::Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                               Transform* parent) {
    // An outer batch puts off Awake until the copy stands at its final position and rotation.
    BeginBatch();
    GameObject* copy = Instantiate(original, parent);
    copy->transform().SetPosition(position);
    copy->transform().SetRotation(rotation);
    EndBatch();
    return copy;
}

// ---------------------------------------------------------------- lookups --

GameObject* World::FindWithTag(std::string_view tag) const {
    // The first match in creation order wins. Null entries occur while a pass of FreeQueued is
    // under way, for instance when an OnDestroy searches.
    for (const auto& go : objects_)
        if (go && go->IsAlive() && go->tag == tag && go->activeInHierarchy()) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& go : objects_)
        if (go && go->IsAlive() && go->tag == tag && go->activeInHierarchy()) out.push_back(go.get());
    return out;
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& go : objects_)
        if (go && go->IsAlive() && go->name == name && go->activeInHierarchy()) return go.get();
    return nullptr;
}

// ----------------------------------------------------------------- scenes --

void World::SwitchScene(std::string path, int buildIndex) {
    for (auto& go : objects_)
        if (go && go->IsAlive() && go->scene_ != kPersistentScene && !go->transform().parent()) Destroy(go.get());
    // Tear the old scene down now: its OnDisable/OnDestroy come before the
    // new scene's first Awake. The pool's idle copies of the effect templates
    // that went with the scene go with it, not at the pool's next use.
    DrainDestroyQueue();
    ObjectPool::Get().SweepOrphans();
    DrainDestroyQueue();
    activeScene_.handle = nextSceneHandle_++;
    activeScene_.path = std::move(path);
    activeScene_.buildIndex = buildIndex;
}

// ---------------------------------------------------------- frame phases --

const std::vector<Component*>& World::ComponentsInOrder() {
    if (orderDirty_) {
        std::erase_if(components_, [](Component* c) { return c == nullptr; });
        ordered_.clear();
        for (Component* c : components_)
            if (!dynamic_cast<Transform*>(c)) ordered_.push_back(c);
        // Lower execution order comes first, then the older component: (order, sequence) pairs (0,
        // 5), (-10, 7), (0, 3) sort to (-10, 7), (0, 3), (0, 5). The three phase lists are filled
        // from this result and so inherit its order.
        std::stable_sort(ordered_.begin(), ordered_.end(), [](const Component* a, const Component* b) {
            int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
            return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
        });
        updateList_.clear();
        fixedList_.clear();
        lateList_.clear();
        for (Component* c : ordered_) {
            const TypeInfo& t = c->Type();
            if (t.hasUpdate) updateList_.push_back(c);
            if (t.hasFixedUpdate) fixedList_.push_back(c);
            if (t.hasLateUpdate) lateList_.push_back(c);
        }
        orderDirty_ = false;
    }
    return ordered_;
}

// Walks a copy of pointers with ids, because a callback can free components and cause the lists to
// be rebuilt. The id is resolved before the pointer is followed, so freed memory isn't read.
// Components added during the phase are not in the copy and wait for the next one. scratch_ is
// shared, so a phase must not run inside another.
void World::RunPhase(const std::vector<Component*>& list, void (Component::*method)(), const char* name) {
    scratch_.clear();
    for (Component* c : list) scratch_.emplace_back(c, c->Id());
    for (auto& [c, id] : scratch_) {
        if (Object::Resolve(id) != c) continue;  // destroyed earlier in this phase
        if (!c->started_ || !c->enabledCalled_ || !c->isActiveAndEnabled()) continue;
        Call(*c, name, [comp = c, method] { (comp->*method)(); });
    }
}

void World::RunFixedUpdate() {
    ComponentsInOrder();
    RunPhase(fixedList_, &Component::FixedUpdate, "FixedUpdate");
}
void World::RunUpdate() {
    ComponentsInOrder();
    RunPhase(updateList_, &Component::Update, "Update");
}
void World::RunLateUpdate() {
    ComponentsInOrder();
    RunPhase(lateList_, &Component::LateUpdate, "LateUpdate");
}
void World::RunRoutines() { routines_.Tick(); }

void World::RunStarts() {
    // Start in execution order, like every other per-frame call. A Start
    // that enables more queues them for the next frame's call.
    if (pendingStart_.empty() || runningStarts_) return;
    // The flag turns away a nested call, which would overwrite the lists in use. Done clears it on
    // every way out of the function.
    runningStarts_ = true;
    startsTaken_.clear();
    startsTaken_.swap(pendingStart_);
    startsReady_.clear();
    for (ObjectId id : startsTaken_) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c || c->started_) continue;
        if (!c->isActiveAndEnabled()) continue;  // OnEnable queues it again when it comes back
        startsReady_.push_back(c);
    }
    // Creation order breaks ties, as in every other phase: the order in
    // which components were switched on must not leak into Start.
    std::sort(startsReady_.begin(), startsReady_.end(), [](const Component* a, const Component* b) {
        int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
        return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    });
    startsList_.clear();
    for (Component* c : startsReady_) startsList_.emplace_back(c, c->Id());
    struct Done {
        bool& running;
        ~Done() { running = false; }
    } done{runningStarts_};
    for (auto& [c, id] : startsList_) {
        // Checked again because an earlier Start may have destroyed or switched off this one, and
        // because a component can be listed twice after being switched off and on before its
        // Start.
        if (Object::Resolve(id) != c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        const StartupTimeline::Span span("Start", c->Type().name.c_str());
        Call(*c, "Start", [comp = c] { comp->Start(); });
    }
}

namespace {
// Depth first, without a stack of our own: a copy handed out again has
// nothing waiting, and then nothing is allocated.
void CollectPendingStarts(GameObject& go, std::vector<Component*>& out) {
    for (const auto& c : go.components())
        if (!c->started() && c->isActiveAndEnabled() && !dynamic_cast<Transform*>(c.get())) out.push_back(c.get());
    for (Transform* child : go.transform().children()) CollectPendingStarts(child->gameObject(), out);
}
}  // namespace

// Starts a subtree now instead of at the next RunStarts. The ids stay in pendingStart_, where
// RunStarts drops them because started_ is set.
void World::RunStartsOf(GameObject& root) {
    std::vector<Component*> ready;
    CollectPendingStarts(root, ready);
    // Inside a batch a component can be active while its OnEnable is still to come; Start must not
    // run ahead of it.
    std::erase_if(ready, [](const Component* c) { return !c->enabledCalled_; });
    if (ready.empty()) return;
    std::sort(ready.begin(), ready.end(), [](const Component* a, const Component* b) {
        int oa = a->Type().executionOrder, ob = b->Type().executionOrder;
        return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
    });
    std::vector<std::pair<Component*, ObjectId>> list;
    list.reserve(ready.size());
    for (Component* c : ready) list.emplace_back(c, c->Id());
    // A Start may destroy or switch off what comes after it.
    for (auto& [c, id] : list) {
        if (Object::Resolve(id) != c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        const StartupTimeline::Span span("Start", c->Type().name.c_str());
        Call(*c, "Start", [comp = c] { comp->Start(); });
    }
}

void World::RunApplicationPause(bool paused) {
    const auto& list = ComponentsInOrder();
    // Unlike the phases, this doesn't ask for started_, so components still waiting for Start are
    // told as well. The copy guards against callbacks that change the list.
    std::vector<std::pair<Component*, ObjectId>> copy;
    for (Component* c : list) copy.emplace_back(c, c->Id());
    for (auto& [c, id] : copy)
        if (Object::Resolve(id) == c && c->isActiveAndEnabled())
            Call(*c, "OnApplicationPause", [comp = c, paused] { comp->OnApplicationPause(paused); });
}

void World::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

void World::EndOfFrame() {
    if (!delayedDestroys_.empty()) {
        const double now = Time::time();
        std::vector<DelayedDestroy> due;
        std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
            if (d.at > now) return false;
            due.push_back(d);
            return true;
        });
        for (const DelayedDestroy& d : due) Destroy(Object::Resolve(d.id));
    }
    DrainDestroyQueue();
    if (!endOfFrame_.empty()) {
        std::vector<std::function<void()>> calls;
        // The swap means that a call which queues another puts it off to the next EndOfFrame.
        // Objects destroyed by these calls likewise wait for the next drain.
        calls.swap(endOfFrame_);
        for (auto& fn : calls) fn();
    }
}

}  // namespace engine
