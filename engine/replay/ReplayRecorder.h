#pragma once
// ReplayRecorder: writes down a session as a Replay while it runs.
//
// After every frame it takes the finger events that arrived for that frame
// (Input::ArrivedThisFrame, after cleaning), its real seconds, and — when the frame is the one a playback would end on
// (the frame Replay::kTailFrames after the last touch) — the physics hash. A session that stops before that frame
// stores the hash of its own end. Recording starts at the session's first frame, since the seed and the start scene
// only describe the session from its beginning.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/replay/Replay.h"

namespace engine {

class ReplayRecorder {
public:
    using HashFn = std::function<std::optional<std::uint64_t>()>;

    ReplayRecorder(std::string scene, int width, int height, std::uint64_t seed, HashFn hash);

    // After each frame, with that frame's real seconds.
    void AfterFrame(double frameTime);
    // The replay so far, with the hash of the right frame.
    Replay Finish() const;

private:
    Replay replay_;
    HashFn hash_;
    bool uniformTimes_ = true;  // every frame so far advanced kDefaultFrameTime
    std::optional<std::uint64_t> tailHash_;
    std::int64_t tailHashAt_ = -1;
};

}  // namespace engine
