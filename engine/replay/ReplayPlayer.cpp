#include "engine/replay/ReplayPlayer.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {

ReplayPlayer::ReplayPlayer(Replay replay, std::optional<std::int64_t> startFrame, HashFn hash)
    : replay_(std::move(replay)), hash_(std::move(hash)) {
    if (startFrame) Begin(*startFrame);
}

bool ReplayPlayer::Begin(std::int64_t startFrame) {
    if (start_) return false;
    start_ = startFrame;
    // A hash taken before any frame is due now.
    if (replay_.stateHash && replay_.hashAfterFrames == 0) Check();
    return true;
}

std::int64_t ReplayPlayer::Frame() const { return start_ ? Time::frameCount() - *start_ : -1; }

void ReplayPlayer::FeedTouches() {
    if (!start_) return;
    const std::int64_t frame = Frame();
    const auto& touches = replay_.touches;
    // Touches of frames already past (playback began late) are skipped, not
    // piled into this frame.
    while (next_ < touches.size() && touches[next_].frame < frame) ++next_;
    while (next_ < touches.size() && touches[next_].frame == frame) Input::Inject(touches[next_++].record);
}

void ReplayPlayer::AfterFrame() {
    if (start_ && replay_.stateHash && !checked_ && Frame() == replay_.hashAfterFrames) Check();
}

void ReplayPlayer::Check() {
    checked_ = true;
    observed_ = hash_ ? hash_() : std::nullopt;
    if (observed_) match_ = *observed_ == *replay_.stateHash;
}

}  // namespace engine
