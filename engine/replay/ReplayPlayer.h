#pragma once
// ReplayPlayer: feeds a replay's finger events into Input frame by frame and
// checks the recorded physics hash when the playback reaches its frame.
//
// Frames count from the frame that was about to run when playback began
// (the session's frame 0 for a replay given on the command line), or, for a
// playback that waits for its scene, from the first frame of that scene
// (a level reached through the game's own flow). It is a
// TouchFeeder: the session's InputSystem asks it for each frame's events
// right before the touches are built, exactly when the window's events would
// have been read.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/input/InputSystem.h"
#include "engine/replay/Replay.h"

namespace engine {

class ReplayPlayer final : public TouchFeeder {
public:
    using HashFn = std::function<std::optional<std::uint64_t>()>;

    // Playback starts with the frame `startFrame` of Time::frameCount();
    // unset: it waits, feeding nothing, until Begin.
    ReplayPlayer(Replay replay, std::optional<std::int64_t> startFrame, HashFn hash);

    // Starts a waiting playback with the frame `startFrame`; false (nothing
    // changes) once it has started.
    bool Begin(std::int64_t startFrame);
    bool Started() const { return start_.has_value(); }

    void FeedTouches() override;
    // Call after each frame: compares the hash once its frame is complete.
    void AfterFrame();

    const Replay& replay() const { return replay_; }
    // Frames since playback began (completed frames once a frame has ended);
    // -1 while it waits to begin.
    std::int64_t Frame() const;
    // Real seconds of the next frame.
    double NextFrameTime() const { return replay_.FrameTime(Frame()); }
    // True once every touch has been fed.
    bool TouchesDone() const { return next_ >= replay_.touches.size(); }

    // Unset until the hash frame is reached (or when the replay has no hash
    // or the session has no physics); then whether the state matched.
    std::optional<bool> HashMatch() const { return match_; }
    std::optional<std::uint64_t> ObservedHash() const { return observed_; }

private:
    void Check();

    Replay replay_;
    std::optional<std::int64_t> start_;
    HashFn hash_;
    std::size_t next_ = 0;
    std::optional<bool> match_;
    std::optional<std::uint64_t> observed_;
    bool checked_ = false;
};

}  // namespace engine
