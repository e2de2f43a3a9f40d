#pragma once
// Tweens: every live tween at once, the per-frame advance, and the
// routine awaitable.
//
// Ids, targets and counts concern top-level tweens and sequences only: a
// tween inside a sequence belongs to it and is killed with it.
//
// The frame loop advances tweens through TweenSystem (frame step 6); tools
// and tests may call Update themselves instead. Killing or creating tweens
// inside any tween callback is safe; tweens created during an update first
// run in the next one.
#include <cstddef>
#include <functional>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Tweens {
public:
    // Kills every tween and sequence with this id; returns how many.
    // complete = false (default) leaves each where it stands, without
    // OnComplete (see TweenHandle::Kill).
    static int Kill(std::string_view id, bool complete = false);
    static int KillTarget(ObjectId target, bool complete = false);
    static int KillAll(bool complete = false);
    // True while a tween with this id exists (and, if asked, is not paused).
    static bool IsTweening(std::string_view id, bool alsoPlaying = false);
    // Live top-level tweens and sequences, paused ones included.
    static std::size_t Count();
    // Each live top-level tween's id and target (null without one), in
    // creation order: what a soak lists when the count moved.
    static void ForEachLive(const std::function<void(std::string_view id, ObjectId target)>& fn);

    // Advances every playing tween: game-time tweens by scaledDt, real-time
    // ones (SetUpdate(true)) by unscaledDt, both in seconds.
    static void Update(float scaledDt, float unscaledDt);
};

// co_await WaitForCompletion(tween): resumes once the tween has completed or
// been killed (a nested tween: once it has reached its end). Like every
// await it waits at least one frame, even for a tween that is already gone.
detail::WaitAwaiter WaitForCompletion(TweenHandle tween);

}  // namespace engine
