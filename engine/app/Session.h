#pragma once
// Session: one run of the game from a clean start — the world, the clock,
// the random seed, the data folders and settings, the engine's frame systems,
// and the replay being played or recorded. The headless runner and the app
// are both a Session plus a way to decide how long each frame is.
//
// A session runs in an engine state of its own (engine/core/SessionState.h):
// the Engine's systems, World, Time, Input, Random, Screen, the asset cache,
// the folders and settings are made fresh when it starts and torn down as a
// whole when it ends, so sessions do not leak into one another: two sessions
// with the same seed and the same touches play alike. One runs at a time.
//
// Frames: Frame() counts the frames run so far (0 before the first); a touch
// injected before StepFrame is in that frame's touches. The first StepFrame
// reports the application as not paused (OnApplicationPause(false)), once,
// as a phone engine does after start-up (AppLifecycle::ReportStart, after
// the first scene has loaded). The settings store is flushed at the end of
// every frame that changed it, on every pause or resume, and when the
// session ends.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/AppLifecycle.h"
#include "engine/app/EngineSystems.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayPlayer.h"
#include "engine/replay/ReplayRecorder.h"
#include "engine/storage/InstanceLock.h"

namespace engine {

struct SessionOptions {
    SessionMode mode = SessionMode::Headless;
    // The simulated screen of a headless session, drawable pixels. A window
    // session takes the window's drawable size instead.
    int width = 1080, height = 1920;
    std::uint64_t seed = 0;
    // Where the save file and settings live:
    //   Private: a fresh temporary folder, removed with the session (tests,
    //            tools: never the player's own files);
    //   Given:   `dataDir` (the --data-dir flag);
    //   Player:  the player's XDG folders.
    enum class Folders { Private, Given, Player };
    Folders folders = Folders::Private;
    std::filesystem::path dataDir;
    // Scenes by build index; empty: content/scenes/build.json (tests and
    // tools may play scenes of their own).
    std::vector<std::string> buildList;
    // Prefabs placed before the first scene (SceneManager::SetPersistentPrefabs);
    // unset: the build list's own (none for a build list given above). Tests
    // substitute the game's objects with their own here, or pass {} for none.
    std::optional<std::vector<std::string>> persistent;
};

class Session {
public:
    explicit Session(SessionOptions options);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads a scene by build-list path or build index (single mode). The
    // first scene loaded is the one a recording names. A build list given
    // in the options that cannot be used is reported here.
    bool LoadScene(std::string_view pathOrIndex, std::string* error = nullptr);
    const std::string& StartScene() const { return startScene_; }
    // The screen a window turned out to have (its drawable pixels), before
    // the first frame; a recording names this size.
    void SetScreenSize(int width, int height);

    // One frame of `seconds` (real, unscaled time). Headless sessions pass
    // 1/60 s; a window passes the real time its last frame took, measured
    // once per frame, so a recording can replay the same numbers exactly.
    void StepFrame(double seconds);
    std::int64_t Frame() const;
    // Seconds the session's clock has advanced (the sum of every frame's time).
    double ClockSeconds() const { return clock_->Now(); }

    // What happened to the window (minimised, focus lost, …): the pause
    // state follows AppLifecycle's rules and each change is reported once.
    void OnWindowEvent(AppLifecycle::WindowEvent event);
    bool Paused() const { return lifecycle_.started() && lifecycle_.paused(); }

    // Plays a replay from the next frame on.
    void Play(Replay replay);
    // Plays a replay from the first frame of the next load of its scene on
    // (the end of the frame the load activates in), wherever the session
    // stands then: a level's replay inside a run of the whole game.
    void PlayOnLoad(Replay replay);
    const ReplayPlayer* Player() const { return player_.get(); }
    // Records from the session's start; false (with the reason) once a frame
    // has run.
    bool StartRecording(std::string* error = nullptr);
    bool Recording() const { return recorder_ != nullptr; }
    std::optional<Replay> Recorded() const;

    std::optional<std::uint64_t> StateHash() const { return systems_->StateHash(); }
    EngineSystems& Systems() { return *systems_; }
    const SessionOptions& Options() const { return options_; }
    std::uint64_t Seed() const { return options_.seed; }
    // Data folder root of this session (the temporary one when Private).
    const std::filesystem::path& DataRoot() const { return dataRoot_; }

private:
    void FlushSettings();

    SessionOptions options_;
    std::unique_ptr<SessionState::Scope> state_;
    std::shared_ptr<SimulatedClock> clock_;
    std::unique_ptr<EngineSystems> systems_;
    std::unique_ptr<ReplayPlayer> player_;
    std::unique_ptr<ReplayRecorder> recorder_;
    bool listeningForLoads_ = false;
    std::string startScene_;
    std::filesystem::path dataRoot_;
    std::string buildListError_;
    bool ownsTempRoot_ = false;
    std::unique_ptr<InstanceLock> lock_;  // the player's or given folders: one copy at a time
    AppLifecycle lifecycle_;
};

}  // namespace engine
