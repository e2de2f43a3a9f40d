#include "engine/app/Session.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

#include "engine/app/SceneStart.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
Session* g_active = nullptr;

fs::path MakeTempRoot() {
    std::string pattern = (fs::temp_directory_path() / "zarnel-session-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("Session: cannot create a private data folder in " +
                                 fs::temp_directory_path().string() + ": " +
                                 std::error_code(errno, std::generic_category()).message());
    return pattern;
}
}  // namespace

Session::Session(SessionOptions options)
    : options_(std::move(options)), clock_(std::make_shared<SimulatedClock>(Replay::kDefaultFrameTime)) {
    if (g_active) throw std::logic_error("Session: only one session can run at a time; end the other first");
    // Everything below lands in a fresh engine: no object, tween, body,
    // listener or setting of an earlier session is left to leak into this one.
    state_ = std::make_unique<SessionState::Scope>();

    switch (options_.folders) {
        case SessionOptions::Folders::Private:
            dataRoot_ = MakeTempRoot();
            ownsTempRoot_ = true;
            Folders::SetRoot(dataRoot_);
            break;
        case SessionOptions::Folders::Given:
            Folders::SetRoot(options_.dataDir);
            dataRoot_ = Folders::Root();
            break;
        case SessionOptions::Folders::Player:
            break;
    }

    if (!options_.buildList.empty()) SceneManager::SetBuildList(options_.buildList, &buildListError_);
    Time::UseClock(clock_);
    Random::InitState(options_.seed);
    Screen::SetSize(options_.width, options_.height);
    // One copy at a time on shared folders, before anything in them is
    // touched: a second copy's clean-up would delete the first one's write
    // in flight. A folder that cannot hold the lock is said once; its
    // writes will fail and say so too.
    if (!ownsTempRoot_ && !Folders::Data().empty()) {
        std::string error;
        switch (InstanceLock::Acquire(Folders::Data(), lock_, error)) {
            case InstanceLock::Status::Held:
                break;
            case InstanceLock::Status::Busy:
                throw std::runtime_error(error +
                                         "; close it first, or give this one folders of its own with --data-dir");
            case InstanceLock::Status::Unusable:
                Log::EngineWarning("No single-copy lock: " + error);
                break;
        }
    }
    // A run killed mid-write leaves its temporaries; nothing reads them.
    for (const fs::path& dir : {Folders::Data(), Folders::Config(), Folders::State()}) {
        if (dir.empty()) continue;
        if (const int removed = AtomicFile::RemoveStaleTemporaries(dir); removed > 0)
            Log::EngineInfo("Removed " + std::to_string(removed) + " temporary files an earlier run left in " +
                            dir.string());
    }
    // No home folder at all: keep settings in memory rather than write
    // "settings.json" into whatever the working directory is.
    if (const fs::path config = Folders::Config(); !config.empty()) {
        SettingsStore::Get().Open(config);
    } else {
        Log::EngineWarning("Settings: no home folder (HOME unset); settings are kept for this run only");
    }
    systems_ = std::make_unique<EngineSystems>(options_.mode);
    g_active = this;
}

Session::~Session() {
    if (player_) systems_->input().RemoveFeeder(player_.get());
    // Objects go first, while the systems their components live in still
    // exist; their OnDestroy may still change a setting, so flush after.
    state_->state().DestroyObjects();
    FlushSettings();
    systems_.reset();
    state_.reset();
    if (ownsTempRoot_) {
        std::error_code ec;
        fs::remove_all(dataRoot_, ec);
    }
    g_active = nullptr;
}

void Session::SetScreenSize(int width, int height) {
    options_.width = width;
    options_.height = height;
    Screen::SetSize(width, height);
}

bool Session::LoadScene(std::string_view pathOrIndex, std::string* error) {
    if (!buildListError_.empty()) {
        if (error) *error = "build list: " + buildListError_;
        return false;
    }
    std::optional<std::string> path = SceneStart::Resolve(pathOrIndex, error);
    if (!path) return false;
    // After Resolve: reading content/scenes/build.json there brings its own list.
    if (options_.persistent && !SceneManager::PersistentPlaced() &&
        !SceneManager::SetPersistentPrefabs(*options_.persistent, error))
        return false;
    if (!SceneStart::LoadNow(*path, error)) return false;
    if (startScene_.empty()) startScene_ = *path;
    return true;
}

std::int64_t Session::Frame() const { return Time::frameCount(); }

void Session::StepFrame(double seconds) {
    lifecycle_.ReportStart();  // once; later calls do nothing
    // The clock moves by its step at the start of the frame (Time::BeginFrame).
    clock_->SetStep(seconds);
    Engine::Get().RunFrame();
    if (recorder_) recorder_->AfterFrame(seconds);
    if (player_) player_->AfterFrame();
    FlushSettings();
}

void Session::OnWindowEvent(AppLifecycle::WindowEvent event) {
    const bool was = Paused();
    lifecycle_.OnWindowEvent(event);
    if (Paused() != was) FlushSettings();
}

void Session::Play(Replay replay) {
    if (player_) systems_->input().RemoveFeeder(player_.get());
    // Made on another screen: each press goes where it stood in the designed area.
    if (replay.width != Screen::width() || replay.height != Screen::height())
        replay = replay.MappedTo(Screen::width(), Screen::height(), Replay::DesignedAspect());
    player_ = std::make_unique<ReplayPlayer>(std::move(replay), Frame(), [this] { return StateHash(); });
    systems_->input().AddFeeder(player_.get());
}

void Session::PlayOnLoad(Replay replay) {
    if (player_) systems_->input().RemoveFeeder(player_.get());
    player_ = std::make_unique<ReplayPlayer>(std::move(replay), std::nullopt, [this] { return StateHash(); });
    systems_->input().AddFeeder(player_.get());
    if (listeningForLoads_) return;
    listeningForLoads_ = true;
    SceneManager::sceneLoaded->AddListener([this](const SceneInfo& scene) {
        if (!player_ || player_->Started() || scene.path != player_->replay().scene) return;
        // A load activates at the end of a frame (or before the first one):
        // the scene's first frame is the next to run.
        player_->Begin(Time::inFrame() ? Frame() + 1 : Frame());
    });
}

bool Session::StartRecording(std::string* error) {
    if (Frame() > 0) {
        if (error)
            *error = "a recording starts with the session's first frame; this one has run " + std::to_string(Frame()) +
                     " frames";
        return false;
    }
    recorder_ = std::make_unique<ReplayRecorder>(startScene_, options_.width, options_.height, options_.seed,
                                                 [this] { return StateHash(); });
    return true;
}

std::optional<Replay> Session::Recorded() const {
    if (!recorder_) return std::nullopt;
    Replay r = recorder_->Finish();
    r.scene = startScene_;
    return r;
}

void Session::FlushSettings() {
    SettingsStore& store = SettingsStore::Get();
    if (store.IsOpen()) store.Flush();
}

}  // namespace engine
