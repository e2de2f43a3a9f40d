#pragma once
// TweenPool: storage and clockwork behind every tween handle. Internal to
// engine/tween; game code uses Tween, Sequence, TweenHandle and Tweens.
//
// Storage: one slot per tween or sequence in fixed chunks of nodes, so a
// node never moves while one of its callbacks runs, even when that callback
// creates tweens. A killed node is marked dead at once (its generation grows, so
// every handle to it goes inactive) and its slot returns to the free list
// at the end of the next update, when no callback can be on the stack.
// Advancing live tweens allocates nothing.
//
// Time model of one node: `loop` (index of the running cycle) and
// `position` (seconds into it). A sequence also keeps `timeline`, the
// eased time of its own items, which it sweeps from the old to the new
// value each update: items are visited in time order (ties in the order
// they were added), callbacks fire when the sweep passes their time, and a
// nested tween is moved to the local time the sweep reaches. Nested tweens
// capture their start values when the sweep first reaches them; a restart
// loop rewinds them (last to first) to those same start values.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenBinding.h"
#include "engine/tween/TweenHandle.h"

namespace engine::detail {

enum class NodeKind : std::uint8_t { Tweener, Sequence };

struct SequenceItem {
    float time = 0.f;         // seconds on the sequence's timeline
    std::uint32_t child = 0;  // the nested tween's slot; 0 for a callback
    std::function<void()> callback;
};

struct TweenNode {
    // Read by every update: kept together at the front.
    std::uint32_t generation = 1;
    std::uint32_t stamp = 0;   // grows on every outside jump (restart, complete, kill)
    std::uint32_t parent = 0;  // owning sequence's slot; 0 at top level
    NodeKind kind = NodeKind::Tweener;
    bool live = false;
    bool listed = false;     // the slot stands in the pool's run list
    bool playing = true;     // top level: not paused
    bool delayDone = false;  // top level: the delay has run out
    bool started = false;    // first run happened (start values captured)
    bool ranOnce = false;    // a cycle of no length ran at least once
    bool cycleFresh = true;  // sequence: the sweep of this cycle has not begun
    bool completed = false;  // reached its end (nested: in the parent's cycle)
    bool independent = false;
    bool hasTarget = false;
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // cycles; -1 endless
    std::int64_t loop = 0;
    float position = 0.f;
    float duration = 0.f;  // one cycle, seconds
    float delay = 0.f;
    float delayElapsed = 0.f;
    float timeline = 0.f;   // sequence: eased time of the items
    float childTime = 0.f;  // nested: local time within the parent's slot
    float lastAppendTime = 0.f;
    ObjectId target;
    std::unique_ptr<TweenBinding> binding;
    std::function<void()> onUpdate;
    // Read when something happens.
    std::function<void()> onComplete;
    std::function<void()> onKill;
    std::vector<SequenceItem> items;  // sorted by time
    std::string id;
};

enum class Placement : std::uint8_t { Append, Join, Insert };

// Nodes in chunks that never move; slot 0 exists and is never used.
class NodeStore {
public:
    NodeStore() { Grow(); }
    TweenNode& operator[](std::uint32_t slot) { return chunks_[slot >> kShift][slot & kMask]; }
    const TweenNode& operator[](std::uint32_t slot) const { return chunks_[slot >> kShift][slot & kMask]; }
    std::uint32_t size() const { return size_; }
    // Makes one more slot and returns it.
    std::uint32_t Grow() {
        if ((size_ & kMask) == 0) chunks_.push_back(std::make_unique<TweenNode[]>(kChunk));
        return size_++;
    }

private:
    static constexpr std::uint32_t kShift = 6;
    static constexpr std::uint32_t kChunk = 1u << kShift;
    static constexpr std::uint32_t kMask = kChunk - 1;
    std::vector<std::unique_ptr<TweenNode[]>> chunks_;
    std::uint32_t size_ = 0;
};

// Shared by the pool's files: a time from content made safe (a warning
// naming `what` for a bad one), and the linear progress through a cycle.
float CleanSeconds(float seconds, const char* what);
float CycleFraction(const TweenNode& n, std::int64_t loop, float position);

class TweenPool {
public:
    static TweenPool& Get();

    TweenKey CreateTweener(std::unique_ptr<TweenBinding> binding, float duration);
    TweenKey CreateSequence();

    // The live node of a key, or nullptr.
    TweenNode* Find(TweenKey key);
    const TweenNode* Find(TweenKey key) const;
    // Like Find, but refuses (with a warning naming `what`) a nested node.
    TweenNode* FindTopLevel(TweenKey key, const char* what);

    bool IsPlaying(TweenKey key) const;
    bool IsCompleteOrGone(TweenKey key) const;
    void Kill(TweenKey key, bool complete);
    void Restart(TweenKey key, bool includeDelay);
    void SetLoops(TweenKey key, int loops, LoopType type);
    void SetDelay(TweenKey key, float seconds);
    float Duration(TweenKey key, bool includeLoops) const;
    float Elapsed(TweenKey key, bool includeLoops) const;

    bool Add(TweenKey sequence, TweenKey child, Placement placement, float time, const char* what);
    bool AddCallback(TweenKey sequence, std::function<void()> fn, bool atEnd, float time, const char* what);
    bool AddInterval(TweenKey sequence, float seconds);

    int KillById(std::string_view id, bool complete);
    int KillByTarget(ObjectId target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(std::string_view id, bool alsoPlaying) const;
    std::size_t Count() const { return liveTopLevel_; }
    void ForEachLive(const std::function<void(std::string_view id, ObjectId target)>& fn) const;
    void Update(float scaledDt, float unscaledDt);

private:
    static std::uint32_t FirstGenerationOfNewPool();
    // Whether the top-level tween being moved is still the same one: no
    // callback on the way killed, restarted or completed it.
    struct Guard {
        const TweenNode* node;
        std::uint32_t slot, generation, stamp;
        bool Ok() const { return node->live && node->generation == generation && node->stamp == stamp; }
    };
    Guard MakeGuard(std::uint32_t slot) const;

    std::uint32_t Allocate(NodeKind kind);
    std::uint32_t Root(std::uint32_t slot) const;
    bool TargetGone(const TweenNode& n) const;
    float Total(const TweenNode& n) const;

    void Advance(std::uint32_t slot, float dt);
    bool Startup(std::uint32_t slot, const Guard& g);
    bool MoveTo(std::uint32_t slot, std::int64_t loop, float position, const Guard& g);
    // Sequences (TweenTimeline.cpp, with Add, AddCallback and AddInterval).
    bool MoveSequence(std::uint32_t slot, std::int64_t loop, float position, const Guard& g);
    bool MoveTimeline(std::uint32_t slot, float to, bool inclusive, const Guard& g);
    bool GotoChild(std::uint32_t slot, float local, const Guard& g);
    bool Rewind(std::uint32_t slot, const Guard& g);
    bool ApplyValue(std::uint32_t slot, float k, const Guard& g);
    bool FinishTopLevel(std::uint32_t slot, const Guard& g);
    void MarkDead(std::uint32_t slot);
    void NotifyKilled(std::uint32_t slot);
    void KillQuietly(std::uint32_t slot);
    void KillTopLevel(std::uint32_t slot, bool complete);
    void Release(std::uint32_t slot);
    void Compact();
    // Runs a user callback; an exception is logged and kills the tween's
    // top-level owner quietly. False when the callback threw.
    bool Call(std::uint32_t slot, const char* what, std::function<void()>& fn);
    void Fail(std::uint32_t slot, const char* what, const char* message);
    template <typename F>
    bool Protect(std::uint32_t slot, const char* what, F&& fn);

    NodeStore nodes_;
    std::vector<std::uint32_t> free_;
    std::uint32_t firstGeneration_ = FirstGenerationOfNewPool();
    std::vector<std::uint32_t> active_;  // top-level slots in creation order
    std::size_t liveTopLevel_ = 0;
    int busy_ = 0;  // callbacks or an update on the stack
    bool dirty_ = false;
};

}  // namespace engine::detail
