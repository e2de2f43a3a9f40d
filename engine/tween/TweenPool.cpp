/*
 * Keeps tweens and sequences in reusable slots, hands out slot-and-generation keys for them, and
 * moves the playing top-level ones on each Update. Advance turns a time step into a cycle number
 * and a position, MoveTo turns those into an eased value for the binding or passes them to a
 * sequence, and FinishTopLevel ends a tween that reached its end. User code can kill or restart
 * the very tween that called it, so each step holds a Guard and stops once that no longer matches.
 * Killing only marks slots dead; Compact frees them after the update loop, so indexes and node
 * references stay usable while callbacks run.
 */
#include "engine/tween/TweenPool.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SessionState.h"

namespace engine::detail {

// Durations, delays and insert times come from content too: a negative or
// non-finite value is reported and read as 0.
float CleanSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0.f) return seconds;
    Log::EngineWarning(std::string(what) + ": " + FormatFloat(seconds) + " s is not a valid time; using 0");
    return 0.f;
}

// Linear progress through one cycle; odd yoyo cycles run backwards. A cycle
// of no length is always at its end.
float CycleFraction(const TweenNode& n, std::int64_t loop, float position) {
    // With a duration of 2 s, position 0.5 gives 0.25; on yoyo cycle 1 that becomes 0.75, and
    // cycle 2 is even, so it gives 0.25 again. The flip also applies to a cycle of no length,
    // which reads 0 on odd yoyo cycles.
    float f = n.duration > 0.f ? std::clamp(position / n.duration, 0.f, 1.f) : 1.f;
    if (n.loopType == LoopType::Yoyo && (loop & 1) != 0) f = 1.f - f;
    return f;
}

namespace {

// Wraps to 1, not 0, because a default TweenKey carries generation 0.
std::uint32_t NextGeneration(std::uint32_t g) { return g == std::numeric_limits<std::uint32_t>::max() ? 1 : g + 1; }

}  // namespace

std::uint32_t TweenPool::FirstGenerationOfNewPool() {
    static std::atomic<std::uint32_t> next{0};
    // Each pool gets a range of 65536 generations: the first starts at 65536, the second at
    // 131072. When the 32-bit sum wraps round to 0, the pool starts at 1 instead.
    const std::uint32_t base = next.fetch_add(1u << 16) + (1u << 16);
    return base == 0 ? 1 : base;
}

TweenPool& TweenPool::Get() { return SessionState::Current().Get<TweenPool>(); }

TweenPool::Guard TweenPool::MakeGuard(std::uint32_t slot) const {
    // Killing a node changes both its generation and its stamp, while a restart changes only the
    // stamp, so the snapshot needs both to notice either event.
    const TweenNode& n = nodes_[slot];
    return Guard{&n, slot, n.generation, n.stamp};
}

// ---- creation and lookup ----

std::uint32_t TweenPool::Allocate(NodeKind kind) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = nodes_.Grow();
        // Each session has a pool of its own; a new slot starts where no
        // earlier pool's handles reach, so a handle kept past its session
        // stays dead instead of finding this session's tween.
        nodes_[slot].generation = firstGeneration_;
    }
    TweenNode& n = nodes_[slot];
    n.kind = kind;
    n.live = true;
    // Tells Release that active_ still holds this slot. It must stay in step with that list, or a
    // slot could be freed twice or not at all.
    n.listed = true;
    // A sequence eases its whole timeline; Linear keeps its items' own timing.
    n.ease = kind == NodeKind::Sequence ? Ease::Linear : kDefaultEase;
    active_.push_back(slot);
    // Counts live nodes without a parent; MarkDead takes a node off again only while its parent is
    // 0.
    ++liveTopLevel_;
    return slot;
}

TweenKey TweenPool::CreateTweener(std::unique_ptr<TweenBinding> binding, float duration) {
    const std::uint32_t slot = Allocate(NodeKind::Tweener);
    TweenNode& n = nodes_[slot];
    // The first run calls the binding without a null test, so the caller must pass a real one.
    n.binding = std::move(binding);
    n.duration = CleanSeconds(duration, "Tween duration");
    return {slot, n.generation};
}

TweenKey TweenPool::CreateSequence() {
    const std::uint32_t slot = Allocate(NodeKind::Sequence);
    return {slot, nodes_[slot].generation};
}

TweenNode* TweenPool::Find(TweenKey key) {
    // Slot 0 means "no tween" in keys, parent links and sequence items. A key from before a kill
    // fails the generation test below, even when the slot is in use again.
    if (key.slot == 0 || key.slot >= nodes_.size()) return nullptr;
    TweenNode& n = nodes_[key.slot];
    return n.live && n.generation == key.generation ? &n : nullptr;
}

const TweenNode* TweenPool::Find(TweenKey key) const { return const_cast<TweenPool*>(this)->Find(key); }

TweenNode* TweenPool::FindTopLevel(TweenKey key, const char* what) {
    TweenNode* n = Find(key);
    // A dead key gives null without a message; only a live nested tween is worth a warning.
    if (n && n->parent != 0) {
        Log::EngineWarning(std::string("Tween ") + what +
                           " ignored: the tween belongs to a sequence; control the sequence instead");
        return nullptr;
    }
    return n;
}

std::uint32_t TweenPool::Root(std::uint32_t slot) const {
    while (nodes_[slot].parent != 0) slot = nodes_[slot].parent;
    return slot;
}

bool TweenPool::TargetGone(const TweenNode& n) const { return n.hasTarget && Object::Resolve(n.target) == nullptr; }

float TweenPool::Total(const TweenNode& n) const {
    if (n.loops < 0) return std::numeric_limits<float>::infinity();
    return n.duration * static_cast<float>(n.loops);
}

// ---- queries and control ----

bool TweenPool::IsPlaying(TweenKey key) const {
    const TweenNode* n = Find(key);
    if (!n) return false;
    const TweenNode& root = nodes_[Root(key.slot)];
    // Only the root's flags count: a nested tween moves with its sequence, whatever its own
    // playing flag says.
    return root.playing && !root.completed;
}

bool TweenPool::IsCompleteOrGone(TweenKey key) const {
    const TweenNode* n = Find(key);
    return !n || n->completed;
}

void TweenPool::Kill(TweenKey key, bool complete) {
    if (FindTopLevel(key, "Kill")) KillTopLevel(key.slot, complete);
}

void TweenPool::Restart(TweenKey key, bool includeDelay) {
    TweenNode* n = FindTopLevel(key, "Restart");
    if (!n) return;
    if (TargetGone(*n)) {
        KillQuietly(key.slot);
        return;
    }
    ++n->stamp;  // an update of this tween that is under way stops here
    n->playing = true;
    n->completed = false;
    n->ranOnce = false;
    n->loop = 0;
    n->position = 0.f;
    // Marking the delay as done is how a restart skips it; otherwise Advance counts it again from
    // 0.
    n->delayDone = !includeDelay;
    n->delayElapsed = 0.f;
    // A tween that never ran has captured no start value, so there is nothing to write back. One
    // that did run stays started, so its getter is not called again.
    if (!n->started) return;
    // Taken after the stamp was raised, so this guard belongs to the restarted run while older
    // ones no longer match.
    const Guard g = MakeGuard(key.slot);
    if (n->kind == NodeKind::Tweener) {
        ApplyValue(key.slot, 0.f, g);
    } else {
        Rewind(key.slot, g);
    }
}

void TweenPool::SetLoops(TweenKey key, int loops, LoopType type) {
    TweenNode* n = Find(key);
    if (!n) return;
    if (n->parent != 0) {
        Log::EngineWarning("Tween SetLoops ignored: set the loops of a tween before adding it to a sequence");
        return;
    }
    // 0 becomes one cycle and -5 becomes -1, so a finite count is at least 1 and loops - 1 is a
    // valid cycle number.
    n->loops = loops < 0 ? -1 : std::max(loops, 1);
    n->loopType = type;
}

void TweenPool::SetDelay(TweenKey key, float seconds) {
    TweenNode* n = Find(key);
    if (!n) return;
    if (n->parent != 0) {
        Log::EngineWarning("Tween SetDelay ignored: set the delay of a tween before adding it to a sequence");
        return;
    }
    n->delay = CleanSeconds(seconds, "Tween delay");
}

float TweenPool::Duration(TweenKey key, bool includeLoops) const {
    const TweenNode* n = Find(key);
    if (!n) return 0.f;
    return includeLoops ? Total(*n) : n->duration;
}

float TweenPool::Elapsed(TweenKey key, bool includeLoops) const {
    const TweenNode* n = Find(key);
    if (!n) return 0.f;
    if (!includeLoops) return n->position;
    if (n->parent != 0) return n->childTime;
    // Worked out in double so that a long-running loop loses less precision: cycle 3 of 0.5 s at
    // position 0.2 gives 1.7 s.
    return static_cast<float>(static_cast<double>(n->loop) * n->duration + n->position);
}

// ---- killing ----

void TweenPool::MarkDead(std::uint32_t slot) {
    TweenNode& n = nodes_[slot];
    // Makes a second kill harmless: the live count drops once and the generation moves on once.
    if (!n.live) return;
    n.live = false;
    n.generation = NextGeneration(n.generation);
    ++n.stamp;
    if (n.parent == 0) --liveTopLevel_;
    // The node keeps its items and callbacks until Compact runs, which NotifyKilled relies on
    // right after this.
    dirty_ = true;
    for (const SequenceItem& item : n.items)
        if (item.child != 0) MarkDead(item.child);
}

void TweenPool::NotifyKilled(std::uint32_t slot) {
    TweenNode& n = nodes_[slot];
    // Nested tweens report before their sequence. The whole tree is already dead here, so an
    // OnKill sees inactive handles and cannot kill the same tween again.
    for (const SequenceItem& item : n.items)
        if (item.child != 0) NotifyKilled(item.child);
    if (n.onKill) Call(slot, "OnKill", n.onKill);
}

void TweenPool::KillQuietly(std::uint32_t slot) { MarkDead(slot); }

void TweenPool::KillTopLevel(std::uint32_t slot, bool complete) {
    TweenNode& n = nodes_[slot];
    if (!n.live) return;
    if (complete) {
        if (TargetGone(n)) {
            KillQuietly(slot);
            return;
        }
        // Stops an update of this tween that is already under way, for example when its own
        // OnUpdate asks for completion.
        ++n.stamp;
        const Guard g = MakeGuard(slot);
        n.delayDone = true;
        if (!n.started && !Startup(slot, g)) return;
        // An endless loop ends at the end of the cycle it is in.
        const std::int64_t loop = n.loops < 0 ? n.loop : n.loops - 1;
        // Three cycles end on cycle 2 at full duration; two yoyo cycles end on cycle 1, back at
        // the start value. False means a callback killed or restarted the tween, or threw, so
        // OnComplete is skipped.
        if (!MoveTo(slot, loop, n.duration, g)) return;
        n.completed = true;
        if (n.onComplete) Call(slot, "OnComplete", n.onComplete);
        if (!g.Ok()) return;
    }
    MarkDead(slot);
    NotifyKilled(slot);
}

int TweenPool::KillById(std::string_view id, bool complete) {
    int killed = 0;
    // Tweens created by an OnKill during this sweep are not part of it.
    const std::size_t count = active_.size();
    // Goes by index because callbacks may create tweens and grow active_, which would invalidate
    // iterators. Killed entries stay in place until Compact, so nothing shifts under the loop.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        const TweenNode& n = nodes_[slot];
        if (n.live && n.parent == 0 && n.id == id) {
            KillTopLevel(slot, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenPool::KillByTarget(ObjectId target, bool complete) {
    int killed = 0;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        const TweenNode& n = nodes_[slot];
        // Only a top-level tween's own target is compared; a sequence is not matched through the
        // targets of its nested tweens.
        if (n.live && n.parent == 0 && n.hasTarget && n.target == target) {
            KillTopLevel(slot, complete);
            ++killed;
        }
    }
    return killed;
}

int TweenPool::KillAll(bool complete) {
    int killed = 0;
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        if (nodes_[slot].live && nodes_[slot].parent == 0) {
            KillTopLevel(slot, complete);
            ++killed;
        }
    }
    return killed;
}

bool TweenPool::IsTweening(std::string_view id, bool alsoPlaying) const {
    for (std::uint32_t slot : active_) {
        const TweenNode& n = nodes_[slot];
        // A paused tween counts unless alsoPlaying is set; one still waiting out its delay counts
        // as playing.
        if (n.live && n.parent == 0 && n.id == id && (!alsoPlaying || n.playing)) return true;
    }
    return false;
}

void TweenPool::ForEachLive(const std::function<void(std::string_view id, ObjectId target)>& fn) const {
    // fn must not create tweens: that can grow active_ while this loop is iterating over it.
    for (std::uint32_t slot : active_) {
        const TweenNode& n = nodes_[slot];
        if (n.live && n.parent == 0) fn(n.id, n.hasTarget ? n.target : ObjectId{});
    }
}

// ---- the clockwork ----

void TweenPool::Fail(std::uint32_t slot, const char* what, const char* message) {
    // A throw inside a nested tween removes the whole sequence, without OnKill, and the message
    // carries the sequence's id.
    const std::uint32_t root = Root(slot);
    const std::string& id = nodes_[root].id;
    Log::EngineError(std::string("Exception in the ") + what + " of a tween" +
                     (id.empty() ? std::string() : " \"" + id + "\"") + ": " + message + "; the tween was removed");
    KillQuietly(root);
}

template <typename F>
bool TweenPool::Protect(std::uint32_t slot, const char* what, F&& fn) {
    // While this is above 0, Update refuses to run, so user code cannot start a second pass inside
    // the first. Each way out must lower it again, or updates would stop for good.
    ++busy_;
    try {
        fn();
    } catch (const std::exception& e) {
        --busy_;
        Fail(slot, what, e.what());
        return false;
    } catch (...) {
        --busy_;
        Fail(slot, what, "unknown exception");
        return false;
    }
    --busy_;
    return true;
}

bool TweenPool::Call(std::uint32_t slot, const char* what, std::function<void()>& fn) {
    // The callback runs from a local, so it may replace itself or kill its
    // tween safely; moving a std::function never allocates.
    std::function<void()> running = std::move(fn);
    // A moved-from std::function is only "valid but unspecified": empty it,
    // so the test below sees whether the callback set a new one.
    fn = nullptr;
    const bool ok = Protect(slot, what, [&] { running(); });
    // Puts the callback back for later cycles or a restart, unless it installed a new one. While
    // it ran the member was empty, so completing the tween from inside its own OnComplete does not
    // call it twice.
    if (!fn) fn = std::move(running);
    return ok;
}

bool TweenPool::Startup(std::uint32_t slot, const Guard& g) {
    TweenNode& n = nodes_[slot];
    // Set before the getter runs, and kept through restarts, so the start value is captured once.
    // A sequence has nothing to capture here.
    n.started = true;
    if (n.kind == NodeKind::Tweener && !Protect(slot, "getter", [&] { n.binding->Capture(); })) return false;
    return g.Ok();
}

bool TweenPool::ApplyValue(std::uint32_t slot, float k, const Guard& g) {
    TweenNode& n = nodes_[slot];
    return Protect(slot, "setter", [&] { n.binding->Apply(k); }) && g.Ok();
}

bool TweenPool::MoveTo(std::uint32_t slot, std::int64_t loop, float position, const Guard& g) {
    TweenNode& n = nodes_[slot];
    if (n.kind == NodeKind::Sequence) return MoveSequence(slot, loop, position, g);
    n.loop = loop;
    n.position = position;
    // Easing comes after the yoyo flip, so a backward cycle retraces the same curve. With OutQuad
    // over 2 s, position 0.5 on cycle 1 gives fraction 0.75 and value 0.9375, the same as position
    // 1.5 on cycle 0.
    return ApplyValue(slot, EaseValue(n.ease, CycleFraction(n, loop, position)), g);
}

bool TweenPool::FinishTopLevel(std::uint32_t slot, const Guard& g) {
    TweenNode& n = nodes_[slot];
    n.completed = true;
    if (n.onComplete) Call(slot, "OnComplete", n.onComplete);
    // The tween is still live during OnComplete, so the callback may restart it. The guard then
    // fails and the tween goes on instead of being removed.
    if (!g.Ok()) return false;
    MarkDead(slot);
    NotifyKilled(slot);
    return true;
}

void TweenPool::Advance(std::uint32_t slot, float dt) {
    TweenNode& n = nodes_[slot];
    if (TargetGone(n)) {
        KillQuietly(slot);
        return;
    }
    if (!n.delayDone) {
        n.delayElapsed += dt;
        if (n.delayElapsed < n.delay) return;
        // With a delay of 1 s, 0.98 s already waited and a step of 0.05 s, the tween starts 0.03 s
        // into its first cycle.
        dt = n.delayElapsed - n.delay;  // the rest of this frame already plays
        n.delayDone = true;
    }
    const Guard g = MakeGuard(slot);
    if (!n.started && !Startup(slot, g)) return;

    std::int64_t loop = n.loop;
    float position = n.position;
    bool end = false;
    if (n.duration <= 0.f) {
        // A cycle of no length runs once per update, so an endless one can
        // never spin; a finite one completes at once.
        if (n.loops < 0) {
            if (n.ranOnce) ++loop;
        } else {
            // Uses the last cycle so that yoyo ends on the right side: two cycles of no length
            // finish at the start value, three at the end value.
            loop = n.kind == NodeKind::Tweener ? n.loops - 1 : 0;
            end = true;
        }
        position = 0.f;
    } else {
        position += dt;
        if (position >= n.duration) {
            // A frame longer than a whole cycle skips the cycles in between.
            const double wraps = std::floor(static_cast<double>(position) / n.duration);
            // With 0.5 s cycles, reaching 1.3 s from cycle 0 gives 2 wraps. Two loops are then
            // over, at cycle 1 and position 0.5; with more loops, play goes on in cycle 2 at about
            // 0.3.
            if (n.loops >= 0 && static_cast<double>(loop) + wraps >= n.loops) {
                loop = n.loops - 1;
                position = n.duration;
                end = true;
            } else {
                loop += static_cast<std::int64_t>(wraps);
                position = static_cast<float>(static_cast<double>(position) - wraps * n.duration);
                // Rounding to float could land exactly on the duration; staying just below it
                // keeps the position inside the cycle that was just entered.
                position = std::clamp(position, 0.f, std::nextafter(n.duration, 0.f));
            }
        }
    }
    if (!MoveTo(slot, loop, position, g)) return;
    n.ranOnce = true;
    if (n.onUpdate) Call(slot, "OnUpdate", n.onUpdate);
    // OnUpdate may have killed or restarted the tween; without this test a restarted one would
    // still be completed below.
    if (!g.Ok()) return;
    if (end) FinishTopLevel(slot, g);
}

void TweenPool::Update(float scaledDt, float unscaledDt) {
    if (busy_ > 0) {
        Log::EngineWarning("Tweens::Update ignored: called from inside a tween callback");
        return;
    }
    // A bad or negative step counts as 0, but tweens still run with it: one without a delay
    // captures its start value and one of no length completes, even while the time scale is 0.
    auto clean = [](float dt) { return std::isfinite(dt) && dt > 0.f ? dt : 0.f; };
    scaledDt = clean(scaledDt);
    unscaledDt = clean(unscaledDt);
    ++busy_;
    // Tweens created during this update (by callbacks) first run next update.
    const std::size_t count = active_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = active_[i];
        const TweenNode& n = nodes_[slot];
        // Nested tweens can still be listed here until the next Compact; their sequence moves
        // them, so advancing them too would play them twice.
        if (!n.live || n.parent != 0 || !n.playing) continue;
        Advance(slot, n.independent ? unscaledDt : scaledDt);
    }
    --busy_;
    Compact();
}

// ---- freeing slots ----

void TweenPool::Release(std::uint32_t slot) {
    TweenNode& n = nodes_[slot];
    for (const SequenceItem& item : n.items) {
        if (item.child == 0) continue;
        TweenNode& c = nodes_[item.child];
        // Still in the run list: Compact frees it when it gets there.
        if (c.listed) {
            // With its parent cleared, the child looks like a dead top-level node, which Compact
            // releases. If Compact met the child first, it was only unlisted, and the other branch
            // frees it. Either order frees it once.
            c.parent = 0;
        } else {
            Release(item.child);
        }
    }
    const std::uint32_t generation = n.generation;
    // The slot keeps its item list's storage for the next sequence it holds:
    // a sequence built again and again (an effect on every revive) allocates
    // only the first time.
    std::vector<SequenceItem> items = std::move(n.items);
    items.clear();
    // Destroys the binding and the callbacks with whatever they captured. The generation is put
    // back afterwards, since resetting it could bring old handles back to life.
    n = TweenNode{};
    n.generation = generation;
    n.items = std::move(items);
    free_.push_back(slot);
}

void TweenPool::Compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::erase_if(active_, [this](std::uint32_t slot) {
        TweenNode& n = nodes_[slot];
        // Live top-level nodes stay. A live nested one leaves the list but keeps its slot, which
        // its sequence releases later.
        if (n.live && n.parent == 0) return false;
        n.listed = false;
        if (!n.live && n.parent == 0) Release(slot);
        return true;
    });
}

}  // namespace engine::detail
