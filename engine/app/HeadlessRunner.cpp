/*
 * Drives a Session frame by frame, translating its own options into session options and forwarding
 * most other calls. Step looks for a replay player before each frame, so replayed frame times take
 * precedence over the fixed one. RunReplay chains the calls in the order they need: construct,
 * load, play, step, then read the results while the session still lives.
 */
#include "engine/app/HeadlessRunner.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"

namespace engine {

// Matching the replay's screen means Play has no touches to remap. The frame time keeps its
// default, as Step takes the replay's own.
HeadlessOptions HeadlessOptions::For(const Replay& replay) {
    HeadlessOptions o;
    o.width = replay.width;
    o.height = replay.height;
    o.seed = replay.seed;
    return o;
}

SessionOptions HeadlessRunner::ToSession(const HeadlessOptions& o) {
    SessionOptions s;
    s.mode = SessionMode::Headless;
    s.width = o.width;
    s.height = o.height;
    s.seed = o.seed;
    s.buildList = o.buildList;
    s.persistent = o.persistent;
    // playerFolders wins over dataDir; with neither set, SessionOptions keeps its default folders.
    if (o.playerFolders) {
        s.folders = SessionOptions::Folders::Player;
    } else if (!o.dataDir.empty()) {
        s.folders = SessionOptions::Folders::Given;
        s.dataDir = o.dataDir;
    }
    return s;
}

// options_ must stay declared before session_: members are built in declaration order, and
// ToSession reads options_.
HeadlessRunner::HeadlessRunner(HeadlessOptions options) : options_(options), session_(ToSession(options_)) {}

bool HeadlessRunner::LoadScene(std::string_view pathOrIndex, std::string* error) {
    return session_.LoadScene(pathOrIndex, error);
}

void HeadlessRunner::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    Input::Inject(fingerId, phase, position);
}
void HeadlessRunner::InjectTouch(const TouchRecord& record) { Input::Inject(record); }

void HeadlessRunner::Step(std::int64_t frames) {
    for (std::int64_t i = 0; i < frames; ++i) {
        const ReplayPlayer* player = session_.Player();
        session_.StepFrame(player ? player->NextFrameTime() : options_.frameTime);
    }
}

void HeadlessRunner::Play(const Replay& replay) { session_.Play(replay); }

std::optional<bool> HeadlessRunner::HashMatch() const {
    const ReplayPlayer* p = session_.Player();
    // Unset both when nothing is playing and when the player has no verdict.
    return p ? p->HashMatch() : std::nullopt;
}

bool HeadlessRunner::ReplayRunning() const {
    const ReplayPlayer* p = session_.Player();
    // For a playback length of 120 this is true at frame 119 and false at 120.
    return p && p->Frame() < p->replay().PlaybackLength();
}

ReplayRun HeadlessRunner::RunReplay(const Replay& replay, std::optional<std::int64_t> frames,
                                    std::optional<std::string> scene, std::vector<std::string> buildList) {
    ReplayRun run;
    HeadlessOptions options = HeadlessOptions::For(replay);
    options.buildList = std::move(buildList);
    HeadlessRunner runner(options);
    // On failure the result keeps loaded false and zero frames, with the reason in error.
    if (!runner.LoadScene(scene.value_or(replay.scene), &run.error)) return run;
    run.loaded = true;
    // The player counts from the session's current frame, so this follows the load and precedes
    // the first step.
    runner.Play(replay);
    runner.Step(frames.value_or(replay.PlaybackLength()));
    run.frames = runner.Frame();
    run.scene = World::Get().ActiveScene().path;
    run.stateHash = runner.StateHash();
    run.hashMatch = runner.HashMatch();
    return run;
}

}  // namespace engine
