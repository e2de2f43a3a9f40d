// TweenPool, sequences: building a sequence's timeline (items placed by
// append, join or insert) and sweeping it, which fires the callbacks it
// passes and moves the nested tweens it reaches.
#include <algorithm>

#include "engine/core/Log.h"
#include "engine/tween/TweenPool.h"

namespace engine::detail {
namespace {

// A sequence's eased item time at a point of one of its cycles.
float TimelineAt(const TweenNode& n, std::int64_t loop, float position) {
    return EaseValue(n.ease, CycleFraction(n, loop, position)) * n.duration;
}

}  // namespace

// ---- building sequences ----

bool TweenPool::Add(TweenKey sequence, TweenKey child, Placement placement, float time, const char* what) {
    TweenNode* q = Find(sequence);
    TweenNode* c = Find(child);
    auto refuse = [&](const std::string& why) {
        Log::EngineWarning(std::string(what) + " refused: " + why);
        return false;
    };
    if (!q || q->kind != NodeKind::Sequence) {
        // The tween would silently run on its own: say so.
        if (c) return refuse("the sequence is gone; the tween runs on its own");
        return false;
    }
    if (q->started) return refuse("the sequence has already started; add its tweens before its first update");
    if (!c) return refuse("the tween is gone (completed or killed)");
    if (c->parent != 0) return refuse("the tween already belongs to a sequence");
    for (std::uint32_t s = sequence.slot; s != 0; s = nodes_[s].parent)
        if (s == child.slot) return refuse("a sequence can't contain itself");
    if (c->started || c->delayElapsed > 0.f)
        return refuse("the tween has already started running; add a tween before its first update");
    if (c->loops < 0) {
        Log::EngineWarning(std::string(what) +
                           ": endless loops inside a sequence play once; loop the sequence instead");
        c->loops = 1;
    }
    float at = 0.f;
    switch (placement) {
        case Placement::Append:
            at = q->duration;
            break;
        case Placement::Join:
            at = q->lastAppendTime;
            break;
        case Placement::Insert:
            at = CleanSeconds(time, what);
            break;
    }
    q->lastAppendTime = at;
    // The nested tween's own delay becomes part of its place on the timeline.
    const float itemTime = at + c->delay;
    c->parent = sequence.slot;
    c->delayDone = true;
    --liveTopLevel_;
    dirty_ = true;  // drops the tween from the run list at the next update
    q->duration = std::max(q->duration, itemTime + Total(*c));
    auto pos = std::upper_bound(q->items.begin(), q->items.end(), itemTime,
                                [](float t, const SequenceItem& item) { return t < item.time; });
    q->items.insert(pos, SequenceItem{itemTime, child.slot, {}});
    return true;
}

bool TweenPool::AddCallback(TweenKey sequence, std::function<void()> fn, bool atEnd, float time, const char* what) {
    TweenNode* q = Find(sequence);
    if (!q || q->kind != NodeKind::Sequence) return false;
    if (q->started) {
        Log::EngineWarning(std::string(what) +
                           " refused: the sequence has already started; add its callbacks before its first update");
        return false;
    }
    if (!fn) return false;
    const float at = atEnd ? q->duration : CleanSeconds(time, what);
    q->duration = std::max(q->duration, at);
    auto pos = std::upper_bound(q->items.begin(), q->items.end(), at,
                                [](float t, const SequenceItem& item) { return t < item.time; });
    q->items.insert(pos, SequenceItem{at, 0, std::move(fn)});
    return true;
}

bool TweenPool::AddInterval(TweenKey sequence, float seconds) {
    TweenNode* q = Find(sequence);
    if (!q || q->kind != NodeKind::Sequence) return false;
    if (q->started) {
        Log::EngineWarning("Sequence.AppendInterval refused: the sequence has already started");
        return false;
    }
    q->lastAppendTime = q->duration;
    q->duration += CleanSeconds(seconds, "Sequence.AppendInterval");
    return true;
}

// ---- sweeping ----

bool TweenPool::MoveSequence(std::uint32_t slot, std::int64_t loop, float position, const Guard& g) {
    TweenNode& n = nodes_[slot];
    if (loop != n.loop) {
        // Finish the running cycle first, so its callbacks fire and its
        // tweens land on their ends, then begin the new one.
        if (!MoveTimeline(slot, TimelineAt(n, n.loop, n.duration), n.cycleFresh, g)) return false;
        if (n.loopType == LoopType::Restart || n.duration <= 0.f) {
            if (!Rewind(slot, g)) return false;
        } else {
            // Yoyo: the timeline turns where the last cycle ended; after
            // skipped cycles it may have to sweep back to the new start.
            const float start = TimelineAt(n, loop, 0.f);
            if (n.timeline != start && !MoveTimeline(slot, start, false, g)) return false;
        }
        n.loop = loop;
    }
    n.position = position;
    return MoveTimeline(slot, TimelineAt(n, loop, position), n.cycleFresh, g);
}

bool TweenPool::MoveTimeline(std::uint32_t slot, float to, bool inclusive, const Guard& g) {
    TweenNode& q = nodes_[slot];
    const float from = q.timeline;
    const std::size_t count = q.items.size();  // items never change once a sequence runs
    if (to >= from) {
        for (std::size_t i = 0; i < count; ++i) {
            SequenceItem& item = q.items[i];
            if (item.time > to) break;
            if (item.child == 0) {
                if (item.time > from || (inclusive && item.time >= from)) {
                    Call(slot, "sequence callback", item.callback);
                    if (!g.Ok()) return false;
                }
                continue;
            }
            const TweenNode& c = nodes_[item.child];
            const float total = Total(c);
            const float local = std::min(to - item.time, total);
            if (c.started && c.childTime == local && c.completed == (local >= total)) continue;
            if (!GotoChild(item.child, local, g)) return false;
        }
    } else {
        for (std::size_t i = count; i-- > 0;) {
            SequenceItem& item = q.items[i];
            if (item.child == 0) {
                if ((item.time < from || (inclusive && item.time <= from)) && item.time >= to) {
                    Call(slot, "sequence callback", item.callback);
                    if (!g.Ok()) return false;
                }
                continue;
            }
            const TweenNode& c = nodes_[item.child];
            if (!c.started) continue;  // never reached: nothing to take back
            const float total = Total(c);
            const float local = to - item.time;
            if (c.childTime == std::clamp(local, 0.f, total) && c.completed == (local >= total)) continue;
            if (!GotoChild(item.child, local, g)) return false;
        }
    }
    q.timeline = to;
    q.cycleFresh = false;
    return true;
}

bool TweenPool::GotoChild(std::uint32_t slot, float local, const Guard& g) {
    TweenNode& c = nodes_[slot];
    if (TargetGone(c)) {
        KillQuietly(g.slot);
        return false;
    }
    if (!c.started && !Startup(slot, g)) return false;
    const float total = Total(c);
    const bool end = local >= total;
    const bool wasCompleted = c.completed;
    c.childTime = std::clamp(local, 0.f, total);
    c.completed = end;
    if (!end && c.duration <= 0.f) {
        // A tween of no length that the sweep went back past: at its start.
        c.loop = 0;
        c.position = 0.f;
        if (c.kind == NodeKind::Tweener ? !ApplyValue(slot, 0.f, g) : !Rewind(slot, g)) return false;
        return true;
    }
    std::int64_t loop;
    float position;
    if (end) {
        loop = c.loops - 1;
        position = c.duration;
    } else {
        loop = std::min<std::int64_t>(static_cast<std::int64_t>(c.childTime / c.duration), c.loops - 1);
        position = std::clamp(c.childTime - static_cast<float>(loop) * c.duration, 0.f, c.duration);
    }
    if (!MoveTo(slot, loop, position, g)) return false;
    if (c.onUpdate) Call(slot, "OnUpdate", c.onUpdate);
    if (!g.Ok()) return false;
    if (end && !wasCompleted && c.onComplete) Call(slot, "OnComplete", c.onComplete);
    return g.Ok();
}

bool TweenPool::Rewind(std::uint32_t slot, const Guard& g) {
    TweenNode& q = nodes_[slot];
    // Last to first, so a property that several items animate ends on the
    // start value of the first of them.
    for (std::size_t i = q.items.size(); i-- > 0;) {
        const std::uint32_t child = q.items[i].child;
        if (child == 0) continue;
        TweenNode& c = nodes_[child];
        if (!c.started) continue;
        if (TargetGone(c)) {
            KillQuietly(g.slot);
            return false;
        }
        c.loop = 0;
        c.position = 0.f;
        c.childTime = 0.f;
        c.completed = false;
        if (c.kind == NodeKind::Tweener ? !ApplyValue(child, 0.f, g) : !Rewind(child, g)) return false;
    }
    q.loop = 0;
    q.position = 0.f;
    q.timeline = 0.f;
    q.cycleFresh = true;
    return true;
}

}  // namespace engine::detail
