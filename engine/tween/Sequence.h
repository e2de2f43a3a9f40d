#pragma once
// Sequence: tweens and callbacks laid out on one timeline, played as one
// tween (it has every TweenHandle call: id, loops, pause, kill, ...).
//
//   Sequence s = Sequence::Create();
//   s.Append(fadeOut)                  // at the current end of the timeline
//    .Join(move)                       // starts together with fadeOut
//    .AppendInterval(4.f)              // seconds of nothing
//    .AppendCallback([this] { ... })   // fires when the timeline passes it
//    .SetLoops(-1)                     // endless restart loop
//    .SetId("Ztween_Slide");
//
// Build a sequence before its first update (it starts playing on its own
// at the next tween update unless paused); later additions are refused
// with a warning. Its tweens belong to it: they die with it, and their own
// ids, pause and update mode are not used. A nested tween's delay shifts
// its place on the timeline; an endless nested loop plays once.
//
// Start values: each nested tween captures its start value when the
// timeline first reaches it. A restart loop rewinds the nested tweens, last
// to first, to those same captured values and plays them again (so an idle
// loop always returns to where it first began); nothing is read again.
// Yoyo loops play the timeline backwards on odd cycles.
//
// A sequence dies quietly (no callbacks) as soon as any nested tween's
// target is found destroyed. Its own ease (default Linear) reshapes the
// whole timeline.
#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

class Sequence : public TweenControls<Sequence> {
public:
    Sequence() = default;
    static Sequence Create();

    // Each returns this sequence; a refused addition is logged and leaves
    // the tween running on its own.
    Sequence Append(TweenHandle tween) const;
    Sequence Join(TweenHandle tween) const;
    // At `time` seconds from the start of the timeline.
    Sequence Insert(float time, TweenHandle tween) const;
    Sequence AppendInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float time, std::function<void()> fn) const;

    operator TweenHandle() const { return TweenHandle(key_); }
    friend bool operator==(const Sequence& a, const Sequence& b) { return a.key_ == b.key_; }

private:
    explicit Sequence(detail::TweenKey key) : TweenControls(key) {}
};

}  // namespace engine
