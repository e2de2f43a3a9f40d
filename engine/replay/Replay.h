#pragma once
// Replay: a session's finger events by frame, with what is needed to play
// them back exactly: the scene it starts in, the screen size its pixel
// positions were made at, the seed of the random stream, the seconds the
// clock advanced before each frame, and the hash of every physics body's
// state at its end as the recording build saw it. The file format is JSON,
// described in docs/replays.md.
//
// Frames count from 0, the first frame of the session. A touch of frame f is
// a finger event that arrived before frame f's input step; playback injects
// it at the same moment, so the touch rules of TouchTracker give the same
// touches (a press and release of one frame included). Positions are
// drawable pixels, origin bottom-left.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace engine {

struct ReplayTouch {
    std::int64_t frame = 0;
    TouchRecord record;
    friend bool operator==(const ReplayTouch&, const ReplayTouch&) = default;
};

struct Replay {
    static constexpr int kVersion = 1;
    static constexpr std::string_view kFormat = "zarnel-replay";
    // Without --frames a playback runs this many frames past its last touch.
    static constexpr std::int64_t kTailFrames = 300;
    static constexpr double kDefaultFrameTime = 1.0 / 60.0;
    // A replay file is a few hundred kilobytes at most; refuse anything near this.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    // Ten hours at 60 frames a second: no frame number, frame count or
    // hash frame of a replay lies past it, so a playback always ends and its
    // length never overflows.
    static constexpr std::int64_t kMaxFrames = std::int64_t{10} * 3600 * 60;

    std::string scene;                // "content/scenes/…", the scene the session started in ("": none loaded)
    int width = 1080, height = 1920;  // drawable pixels the positions were made at
    std::uint64_t seed = 0;
    std::int64_t frames = 0;  // frames the recorded session ran
    // Real seconds of frame i (its unscaled delta time), kept whole so that
    // playback adds up the same numbers and gets bit-identical times. Empty:
    // kDefaultFrameTime for every frame, as in a headless session.
    std::vector<double> frameTimes;
    std::vector<ReplayTouch> touches;  // arrival order; frames never decrease
    // Hash of the physics state after `hashAfterFrames` frames; absent when
    // the recording build had no physics.
    std::optional<std::uint64_t> stateHash;
    std::int64_t hashAfterFrames = 0;

    // Frames a playback runs without --frames: up to and including the frame
    // kTailFrames after the last touch (kTailFrames frames without touches).
    std::int64_t PlaybackLength() const;
    // Real seconds of `frame`.
    double FrameTime(std::int64_t frame) const;

    std::string ToJson() const;
    // Checks every field; `error` names the file's problem (the caller adds
    // the path). Besides the limits above: finger ids are ints, at most
    // kMaxFingersDown fingers are down at once.
    static std::optional<Replay> FromJson(std::string_view text, std::string* error);

    // Written through AtomicFile, so an old replay is never half-overwritten.
    bool Save(const std::filesystem::path& path, std::string* error) const;
    static std::optional<Replay> Load(const std::filesystem::path& path, std::string* error);
};

std::string FormatStateHash(std::uint64_t hash);  // 16 lowercase hex digits

}  // namespace engine
