#pragma once
// TweenHandle: the weak handle to a tween or sequence, and the calls that
// configure and control it.
//
//   TweenHandle h = Tween::To(get, set, 1.f, 0.5f)   // seconds
//                       .SetEase(Ease::InOutQuad).SetId("Ztween_cam").OnComplete(done);
//   h.Kill();   // stops where it stands; a dead or null handle ignores every call
//
// Like Ref<T>, a handle is {slot, generation}: once its tween has completed
// (tweens are removed when they complete) or been killed, the handle reads
// as inactive forever, even after the slot is reused. Builder calls return
// the handle, so they chain.
//
// Times are seconds; game-time tweens follow the global time scale, tweens
// with SetUpdate(true) run on real time. Main thread only.
//
// Tweens inside a sequence belong to it: configure them (ease, delay, loops,
// callbacks) before adding them; control calls (Kill, Pause, Play, Restart)
// on a nested tween are refused with a warning, so control the sequence.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {

// How a looping tween starts its next cycle: from its start again, or by
// playing the last cycle backwards.
enum class LoopType : std::uint8_t { Restart, Yoyo };

namespace detail {
struct TweenKey {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    friend constexpr bool operator==(TweenKey, TweenKey) = default;
};
}  // namespace detail

// The calls shared by TweenHandle and Sequence; each builder call returns
// the handle type it was called on.
template <typename Self>
class TweenControls {
public:
    bool IsNull() const { return key_.slot == 0; }
    // Exists: not completed, not killed (a nested tween: its sequence exists).
    bool IsActive() const;
    // Active, not paused and not yet complete (a nested tween: its sequence plays).
    bool IsPlaying() const;

    // Removes the tween. complete = false leaves the value where it stands
    // and calls no OnComplete; complete = true first jumps to the end (an
    // endless loop: the end of its current cycle), firing what it passes
    // and OnComplete. OnKill runs in both cases.
    void Kill(bool complete = false) const;
    Self Pause() const;
    Self Play() const;
    // Back to the start values and playing; the delay runs again unless
    // includeDelay is false.
    Self Restart(bool includeDelay = true) const;

    // Tweens::Kill(id) and Tweens::IsTweening(id) find top-level tweens by it.
    Self SetId(std::string id) const;
    Self SetEase(Ease ease) const;
    // Seconds before the tween first runs; no effect once it has.
    Self SetDelay(float seconds) const;
    // loops: number of cycles; -1 (any negative) loops without end.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // true: real time, ignoring the time scale (runs through pauses and slow
    // motion); false (default): game time.
    Self SetUpdate(bool independentOfTimeScale) const;
    // The object the tween animates. Once it is destroyed the tween dies
    // quietly at its next update: no setter, no callbacks.
    Self SetTarget(ObjectId target) const;
    Self SetTarget(const Object& target) const { return SetTarget(target.Id()); }

    // Called once when the tween reaches its end (not when killed without
    // completing).
    Self OnComplete(std::function<void()> fn) const;
    // Called after every update that moved the tween.
    Self OnUpdate(std::function<void()> fn) const;
    // Called when the tween is removed: completed, killed, or its sequence
    // killed. Not called when it dies because its target was destroyed.
    Self OnKill(std::function<void()> fn) const;

    // Seconds: one cycle, or all cycles (infinity when endless). Delay excluded.
    float Duration(bool includeLoops = true) const;
    // Seconds played since the first run (delay excluded).
    float Elapsed(bool includeLoops = true) const;
    // 0 when the handle is dead.
    int CompletedLoops() const;
    const std::string& Id() const;

    detail::TweenKey Key() const { return key_; }

protected:
    TweenControls() = default;
    explicit TweenControls(detail::TweenKey key) : key_(key) {}
    const Self& self() const { return static_cast<const Self&>(*this); }
    detail::TweenKey key_;
};

class TweenHandle : public TweenControls<TweenHandle> {
public:
    TweenHandle() = default;
    explicit TweenHandle(detail::TweenKey key) : TweenControls(key) {}
    friend bool operator==(const TweenHandle& a, const TweenHandle& b) { return a.key_ == b.key_; }
};

}  // namespace engine

ZARNEL_ENUM(engine::LoopType, {"Restart", engine::LoopType::Restart}, {"Yoyo", engine::LoopType::Yoyo});
