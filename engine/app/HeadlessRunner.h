#pragma once
// HeadlessRunner: plays a scene without a window, GL or sound device, on the
// simulated clock (1/60 s per frame unless told otherwise), with touches
// injected by code or by a replay — the same touch records the window's
// input produces. Tests, the `--headless` app and the level solver use it:
//
//   HeadlessOptions options;
//   options.seed = 7;
//   HeadlessRunner runner(options);
//   if (!runner.LoadScene("content/scenes/Demo.json", &error)) ...;
//   runner.InjectTouch(0, TouchPhase::Began, {540, 400});  // in the next frame
//   runner.Step();
//   runner.InjectTouch(0, TouchPhase::Ended, {540, 200});
//   runner.Step(120);
//   std::optional<std::uint64_t> hash = runner.StateHash();
//
// A runner is a Session (Session.h): it starts the world, clock, input and
// random stream afresh, and by default keeps its save file and settings in a
// private temporary folder, so a run never reads or writes the player's
// files. One runner (one session) at a time.
#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Session.h"
#include "engine/input/Touch.h"

namespace engine {

struct HeadlessOptions {
    int width = 1080, height = 1920;  // simulated screen, drawable pixels
    std::uint64_t seed = 0;
    double frameTime = Replay::kDefaultFrameTime;  // seconds per frame
    std::filesystem::path dataDir;                 // empty: a private temporary folder
    bool playerFolders = false;                    // the player's own folders (the app without --data-dir)
    std::vector<std::string> buildList;            // empty: content/scenes/build.json
    // Prefabs placed before the first scene; unset: the build list's (see SessionOptions).
    std::optional<std::vector<std::string>> persistent;

    // The screen size and seed a replay was recorded with.
    static HeadlessOptions For(const Replay& replay);
};

struct ReplayRun {
    bool loaded = false;  // the scene loaded; otherwise `error` says why
    std::string error;
    std::int64_t frames = 0;
    std::string scene;  // active scene at the end
    std::optional<std::uint64_t> stateHash;
    std::optional<bool> hashMatch;  // unset: no hash to check, or the run ended before its frame
};

class HeadlessRunner {
public:
    explicit HeadlessRunner(HeadlessOptions options = {});

    // Build-list path ("content/scenes/…") or build index.
    bool LoadScene(std::string_view pathOrIndex, std::string* error = nullptr);

    // Queues a finger event; it is in the touches of the next frame Step runs.
    void InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position);
    void InjectTouch(const TouchRecord& record);

    // Runs `frames` frames.
    void Step(std::int64_t frames = 1);
    // Frames run so far.
    std::int64_t Frame() const { return session_.Frame(); }

    // Feeds a replay's touches (and its frame times) from the next frame on.
    void Play(const Replay& replay);
    // Feeds a replay's touches from the first frame of the next load of its
    // scene on (Session::PlayOnLoad).
    void PlayOnLoad(const Replay& replay) { session_.PlayOnLoad(replay); }
    std::optional<bool> HashMatch() const;
    // True while a replay is playing and has not reached its playback length.
    bool ReplayRunning() const;
    // Recording must start before the first Step.
    bool StartRecording(std::string* error = nullptr) { return session_.StartRecording(error); }
    std::optional<Replay> Recorded() const { return session_.Recorded(); }

    std::optional<std::uint64_t> StateHash() const { return session_.StateHash(); }
    Session& session() { return session_; }

    // A replay from a clean start: its scene (unless `scene` is given), its
    // screen and seed, for `frames` frames or its playback length.
    static ReplayRun RunReplay(const Replay& replay, std::optional<std::int64_t> frames = std::nullopt,
                               std::optional<std::string> scene = std::nullopt,
                               std::vector<std::string> buildList = {});

private:
    static SessionOptions ToSession(const HeadlessOptions& o);

    HeadlessOptions options_;
    Session session_;
};

}  // namespace engine
