/*
 * Collects a running session into a Replay; Finish returns a copy, so recording can go on
 * afterwards.
 */
#include "engine/replay/ReplayRecorder.h"

#include "engine/input/Input.h"

namespace engine {

ReplayRecorder::ReplayRecorder(std::string scene, int width, int height, std::uint64_t seed, HashFn hash)
    : hash_(std::move(hash)) {
    replay_.scene = std::move(scene);
    replay_.width = width;
    replay_.height = height;
    replay_.seed = seed;
    replay_.frameTimes.reserve(1u << 12);
}

void ReplayRecorder::AfterFrame(double frameTime) {
    const std::int64_t frame = replay_.frames;
    for (const TouchRecord& r : Input::ArrivedThisFrame()) replay_.touches.push_back({frame, r});
    replay_.frameTimes.push_back(frameTime);
    // One differing frame is enough to keep the whole list of times.
    if (frameTime != Replay::kDefaultFrameTime) uniformTimes_ = false;
    replay_.frames = frame + 1;
    // Each new touch moves this point: without touches the hash is taken after 300 frames, and a
    // touch on frame 310 has it retaken after 611.
    if (replay_.frames == replay_.PlaybackLength() && hash_) {
        tailHash_ = hash_();
        tailHashAt_ = replay_.frames;
    }
}

Replay ReplayRecorder::Finish() const {
    Replay r = replay_;
    if (uniformTimes_) r.frameTimes.clear();
    // A touch recorded since makes the tail hash stale, and the lengths then differ.
    if (tailHash_ && tailHashAt_ == r.PlaybackLength()) {
        r.stateHash = tailHash_;
        r.hashAfterFrames = tailHashAt_;
    } else if (std::optional<std::uint64_t> now = hash_ ? hash_() : std::nullopt) {
        // The session ended before a playback would: its end is the
        // last state both runs share.
        r.stateHash = now;
        r.hashAfterFrames = r.frames;
    }
    return r;
}

}  // namespace engine
