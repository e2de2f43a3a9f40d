#include "engine/core/RoutineScheduler.h"

#include <algorithm>
#include <exception>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// The routine being resumed, so an escaping exception can name its object.
ObjectId g_currentOwner;
}  // namespace

namespace detail {
// A wait may end once the frame count has passed its stamp. Inside a frame
// the stamp is this frame; between frames it is the last one ended, so a
// routine started before a frame (a scene loaded before the first) still
// resumes in the very next frame, not the one after.
std::int64_t CurrentFrame() { return Time::inFrame() ? Time::frameCount() : Time::frameCount() - 1; }
double CurrentGameTime() { return Time::timeSinceLevelLoad(); }
double CurrentRealTime() { return Time::unscaledTimeSinceLevelLoad(); }
}  // namespace detail

namespace {
// Names the routine's object in the message; call inside a catch block.
void LogRoutineException(ObjectId owner) {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::string who = "(no owner)";
    if (auto* c = dynamic_cast<Component*>(Object::ResolveAny(owner)))
        who = "'" + c->gameObject().name + "' (" + c->Type().name + ")";
    Log::EngineError("Exception in a routine of " + who + ": " + what);
}

// Whether every object the routine's code runs on is still there.
bool ObjectsAlive(const Routine::promise_type& promise) {
    for (std::uint8_t i = 0; i < promise.objectCount; ++i)
        if (!Object::Resolve(promise.objects[i])) return false;
    return true;
}
}  // namespace

void Routine::promise_type::unhandled_exception() { LogRoutineException(g_currentOwner); }

bool RoutineHandle::IsRunning() const { return World::Get().Routines().IsRunning(*this); }

RoutineScheduler::~RoutineScheduler() { Clear(); }

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine, bool isInvoke) {
    auto h = routine.Release();
    if (!h) return {};
    if (!owner.gameObject().activeInHierarchy() || !owner.IsAlive()) {
        Log::EngineWarning("Routine couldn't be started because the game object '" + owner.gameObject().name +
                           "' is inactive");
        h.destroy();
        return {};
    }
    // A routine made earlier for an object destroyed since would run its
    // first steps on freed memory.
    if (!ObjectsAlive(h.promise())) {
        Log::EngineWarning("Routine couldn't be started because an object it runs on is destroyed");
        h.destroy();
        return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = h;
    s.owner = owner.Id();
    s.running = true;
    s.executing = false;
    s.isInvoke = isInvoke;
    order_.push_back(index);
    RoutineHandle handle{index, s.generation};
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.slot == 0 || handle.slot >= slots_.size()) return false;
    const Slot& s = slots_[handle.slot];
    return s.generation == handle.generation && s.running;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (IsRunning(handle)) Finish(handle.slot);
}

void RoutineScheduler::StopAllOf(ObjectId owner, bool invokesOnly) {
    for (std::uint32_t index : order_) {
        Slot& s = slots_[index];
        if (s.running && s.owner == owner && (!invokesOnly || s.isInvoke)) Finish(index);
    }
}

bool RoutineScheduler::OwnerAlive(const Slot& s) const {
    auto* c = static_cast<Component*>(Object::Resolve(s.owner));
    if (!c || !c->gameObject().activeInHierarchy()) return false;
    return ObjectsAlive(s.handle.promise());
}

bool RoutineScheduler::WaitIsOver(const WaitState& w) const {
    if (Time::frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return Time::timeSinceLevelLoad() >= w.until;
        case WaitKind::RealSeconds:
            return Time::unscaledTimeSinceLevelLoad() >= w.until;
        case WaitKind::Predicate:
            return !w.predicate || w.predicate();
        case WaitKind::Routine:
            return !IsRunning(w.routine);
    }
    return true;
}

void RoutineScheduler::RestartClocks() {
    const double game = Time::timeSinceLevelLoad();
    const double real = Time::unscaledTimeSinceLevelLoad();
    for (std::uint32_t index : order_) {
        Slot& s = slots_[index];
        if (!s.running || !s.handle) continue;
        WaitState& w = s.handle.promise().wait;
        if (w.kind == WaitKind::GameSeconds) w.until -= game;
        if (w.kind == WaitKind::RealSeconds) w.until -= real;
    }
    Time::StartLevelClocks();
}

void RoutineScheduler::Resume(std::uint32_t index) {
    Slot& s = slots_[index];
    auto h = s.handle;
    ObjectId previous = g_currentOwner;
    g_currentOwner = s.owner;
    slots_[index].executing = true;
    h.resume();  // may start other routines: `slots_` can grow, so index again below
    slots_[index].executing = false;
    g_currentOwner = previous;
    if (!slots_[index].running || h.done()) Finish(index);
}

void RoutineScheduler::Finish(std::uint32_t index) {
    Slot& s = slots_[index];
    s.running = false;
    if (s.executing) return;  // Resume destroys it once the body returns
    if (s.handle) s.handle.destroy();
    s.handle = {};
    ++s.generation;
    if (s.generation == 0) s.generation = 1;
    // The slot returns to the free list when Tick drops it from order_, so an
    // index never stands twice in the run order.
}

void RoutineScheduler::Tick() {
    scratch_.assign(order_.begin(), order_.end());
    for (std::uint32_t index : scratch_) {
        Slot& s = slots_[index];
        if (!s.running || s.executing) continue;
        if (!OwnerAlive(s)) {
            Finish(index);
            continue;
        }
        // A WaitUntil condition is the routine's own code: what it throws
        // ends that routine, not the frame.
        bool over = false;
        try {
            over = WaitIsOver(s.handle.promise().wait);
        } catch (...) {
            LogRoutineException(slots_[index].owner);  // the condition may have grown slots_
            Finish(index);
            continue;
        }
        if (over) Resume(index);
    }
    std::erase_if(order_, [this](std::uint32_t i) {
        if (slots_[i].running) return false;
        free_.push_back(i);
        return true;
    });
}

void RoutineScheduler::StopOwnersThatAreGone() {
    for (std::uint32_t index : order_) {
        Slot& s = slots_[index];
        if (s.running && !s.executing && !OwnerAlive(s)) Finish(index);
    }
}

void RoutineScheduler::Clear() {
    for (std::uint32_t index : order_) {
        Slot& s = slots_[index];
        if (s.running) {
            s.executing = false;
            Finish(index);
        }
        free_.push_back(index);
    }
    order_.clear();
}

std::size_t RoutineScheduler::RunningCount() const {
    std::size_t n = 0;
    for (std::uint32_t index : order_) n += slots_[index].running ? 1 : 0;
    return n;
}

void RoutineScheduler::ForEachRunning(const std::function<void(ObjectId owner)>& fn) const {
    for (std::uint32_t index : order_)
        if (slots_[index].running) fn(slots_[index].owner);
}

}  // namespace engine
