#include "engine/replay/ReplayPlayer.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

ReplayPlayer::ReplayPlayer(Replay replay, std::int64_t startFrame, HashFn hash)
    : replay_(std::move(replay)), start_(startFrame), hash_(std::move(hash)) {
    // A hash taken before any frame is due now.
    if (replay_.stateHash && replay_.hashAfterFrames == 0) Check();
}

std::int64_t ReplayPlayer::Frame() const { return Time::frameCount() - start_; }

void ReplayPlayer::FeedTouches() {
    const std::int64_t frame = Frame();
    const auto& touches = replay_.touches;
    // Touches of frames already past (playback began late) are skipped, not
    // piled into this frame.
    while (next_ < touches.size() && touches[next_].frame < frame) ++next_;
    while (next_ < touches.size() && touches[next_].frame == frame) Input::Inject(touches[next_++].record);
}

void ReplayPlayer::AfterFrame() {
    if (replay_.stateHash && !checked_ && Frame() == replay_.hashAfterFrames) Check();
}

void ReplayPlayer::Check() {
    checked_ = true;
    observed_ = hash_ ? hash_() : std::nullopt;
    if (observed_) match_ = *observed_ == *replay_.stateHash;
}

}  // namespace engine
