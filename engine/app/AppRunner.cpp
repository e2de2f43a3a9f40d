/*
 * Runs the application from command line to exit status. Main parses the options and deals with
 * help and content checks, Plan settles them with a replay file into a RunPlan, and Run opens a
 * session and, unless headless, a window, then steps frames until a limit, a quit, a signal or the
 * game ends the loop. The results are gathered while the session is alive, and the exit line is
 * printed after it is torn down.
 */
#include "engine/app/AppRunner.h"

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/app/AppWindow.h"
#include "engine/app/ContentCheck.h"
#include "engine/app/EngineSystems.h"
#include "engine/app/ExitReport.h"
#include "engine/app/FrameLimiter.h"
#include "engine/app/SceneStart.h"
#include "engine/app/Session.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/World.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace engine {
namespace {

// The handler does nothing but set this flag, as little else is allowed inside a signal handler.
// The frame loop polls it, so an interrupted run still leaves through the normal path and writes
// its recording and exit line.
volatile sig_atomic_t g_signalled = 0;
extern "C" void OnSignal(int) { g_signalled = 1; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Real frame times are kept to the microsecond: short in a replay file, and
// the replay's clock adds up exactly the same numbers.
double QuantiseFrameTime(double seconds) {
    // For example 0.01666666 s is 16666.66 microseconds, rounds to 16667 and becomes 0.016667. The
    // clamp keeps a long stall from reaching the game as one huge step, and a negative difference
    // from turning time back.
    return std::clamp(std::round(seconds * 1e6) / 1e6, 0.0, Time::kMaxFrameDelta);
}

void PrintError(const std::string& message) { std::cerr << "zarnel: " << message << "\n"; }

// Every fault on stderr, one summary line on stdout.
int CheckContent(const std::string& buildList) {
    const ContentCheckReport report = ContentCheck::Run(buildList);
    for (const std::string& e : report.errors) PrintError(e);
    std::cout << "content check: " << report.scenes << " scenes, " << report.prefabs << " prefabs, "
              << report.errors.size() << (report.errors.size() == 1 ? " fault" : " faults") << "\n";
    return report.errors.empty() ? AppRunner::kExitOk : AppRunner::kExitError;
}

}  // namespace

// Settles each setting by precedence: the command line first, then the replay, then a default.
// Returns nothing when a replay file is named but cannot be loaded; the message in error is then
// the one Replay::Load gave.
std::optional<RunPlan> AppRunner::Plan(const LaunchOptions& o, std::string* error) {
    RunPlan plan;
    if (!o.replayFile.empty()) {
        plan.replay = Replay::Load(o.replayFile, error);
        if (!plan.replay) return std::nullopt;
    }
    // Points into plan itself, so plan.replay must not be reassigned while r is in use.
    const Replay* r = plan.replay ? &*plan.replay : nullptr;
    plan.headless = o.headless;
    // Width and height count as a pair: with just one of them given, both come from the replay or
    // the defaults.
    if (o.width && o.height) {
        plan.width = *o.width;
        plan.height = *o.height;
    } else if (r) {
        plan.width = r->width;
        plan.height = r->height;
    } else {
        plan.width = o.headless ? LaunchOptions::kHeadlessWidth : LaunchOptions::kWindowWidth;
        plan.height = o.headless ? LaunchOptions::kHeadlessHeight : LaunchOptions::kWindowHeight;
    }
    // A fresh seed is drawn here rather than in the session, so that the same number can be handed
    // to the session and shown in the exit line for repeating the run.
    plan.seed = o.seed ? *o.seed : r ? r->seed : Random::FreshSeed();
    plan.scene = o.scene ? *o.scene : r ? r->scene : "0";
    // With neither a frame count nor a replay, frames stays empty and Run sets no limit.
    if (o.frames) {
        plan.frames = o.frames;
    } else if (r) {
        plan.frames = r->PlaybackLength();
    }
    plan.replayFile = o.replayFile;
    plan.recordFile = o.recordFile;
    plan.screenshotFile = o.screenshotFile;
    plan.dataDir = o.dataDir;
    plan.buildList = o.buildList;
    plan.stats = o.stats;
    plan.debug = o.debug;
    return plan;
}

std::string AppRunner::ExitLine(const RunResult& r) {
    // The ordered variant keeps the fields in the order they are added; plain nlohmann::json would
    // sort them by name.
    nlohmann::ordered_json core;
    core["frames"] = r.frames;
    core["scene"] = r.scene;
    core["buildIndex"] = r.buildIndex;
    // To the microsecond: 120 headless frames read 2, not 1.9999999999999978.
    core["seconds"] = std::round(r.seconds * 1e6) / 1e6;
    core["seed"] = r.seed;
    // Present only when a comparison took place, so a missing hashMatch means "not checked" and
    // false means "differs".
    if (r.hashMatch) core["hashMatch"] = *r.hashMatch;
    if (r.stats) core["stats"] = r.stats->ToJson();
    return ExitReport::Build(core);
}

// Help and content checks return before a plan is made, so neither opens a session or a window.
// Exceptions that leave Run are turned into a message and kExitError here.
int AppRunner::Main(int argc, const char* const* argv) {
    StartupTimeline::Mark("main");
    ParseResult parsed = CommandLine::Parse(argc, argv);
    if (!parsed.Ok()) {
        std::cerr << "zarnel: " << parsed.error << "\n\n" << CommandLine::Usage();
        return kExitUsage;
    }
    if (parsed.options.help) {
        std::cout << CommandLine::Usage();
        return kExitOk;
    }
    if (parsed.options.checkContent)
        return CheckContent(parsed.options.buildList.empty() ? SceneManager::kBuildListPath : parsed.options.buildList);
    if (parsed.options.debug) Log::SetEnabled(true);
    std::string error;
    std::optional<RunPlan> plan = Plan(parsed.options, &error);
    if (!plan) {
        PrintError(error);
        return kExitError;
    }
    plan->launch = parsed.options;
    try {
        return Run(*plan);
    } catch (const std::exception& e) {
        PrintError(e.what());
        return kExitError;
    }
}

// Returns the process's exit status. Failures before the frame loop return at once without an exit
// line; later ones set status and let the run finish its reports.
int AppRunner::Run(const RunPlan& plan) {
    InstallSignalHandlers();
    std::string error;
    // Read before the session exists, so a bad list ends the run before a window is opened.
    if (!SceneStart::LoadBuildList(plan.buildList.empty() ? SceneManager::kBuildListPath : plan.buildList, &error)) {
        PrintError(error);
        return kExitError;
    }
    StartupTimeline::Mark("build list read");

    // The window outlives the session: the session's teardown destroys
    // renderers that still talk to the GL context.
    std::unique_ptr<AppWindow> window;
    SessionOptions so;
    so.mode = plan.headless ? SessionMode::Headless : SessionMode::Window;
    so.width = plan.width;
    so.height = plan.height;
    so.seed = plan.seed;
    so.folders = plan.dataDir.empty() ? SessionOptions::Folders::Player : SessionOptions::Folders::Given;
    so.dataDir = plan.dataDir;
    if (!plan.buildList.empty()) {
        // The session starts the scene manager afresh: hand it the list read above.
        for (int i = 0; i < SceneManager::SceneCount(); ++i) so.buildList.push_back(SceneManager::PathOf(i));
        so.persistent = SceneManager::PersistentPrefabs();
    }
    // Declared outside the session's scope because it is filled while the session lives and
    // printed once the session is gone.
    std::string line;
    int status = kExitOk;
    {
        // The window opens inside the session, so its renderer and screen
        // density are the session's; the window object outlives the session,
        // whose teardown frees GL objects while the context still exists.
        Session session(so);
        LaunchOptions::SetCurrent(plan.launch);
        AppInfo::SetDevelopmentRun(plan.debug);
        StartupTimeline::Mark("session ready");
        // The player's platform services: progress and the reminder
        // schedule in their files, real timers only with a window.
        GameServices::Use(std::make_unique<LocalGameServices>(LocalGameServices::DefaultFile()));
        NotificationService::Use(std::make_unique<DesktopNotificationService>(
            DesktopNotificationService::Options{plan.headless ? DesktopNotificationService::Timers::Off
                                                              : DesktopNotificationService::Timers::WhenUserSession,
                                                DesktopNotificationService::DefaultFile()}));
        if (!plan.headless) {
            // Set apart from other failures so that the message can suggest running headless.
            bool noDisplay = false;
            window = AppWindow::Open(plan.width, plan.height, &error, &noDisplay);
            if (!window) {
                if (noDisplay) {
                    PrintError("no display: " + error +
                               ". Run without a window with --headless, e.g. zarnel --headless --frames 600 "
                               "(or draw off screen with SDL_VIDEODRIVER=offscreen)");
                } else {
                    PrintError(error);
                }
                return kExitError;
            }
            const glm::ivec2 size = window->DrawableSize();
            // The drawable size in pixels can differ from the size asked for, as on a high-density
            // display, so the session is told the real one before the scene loads.
            session.SetScreenSize(size.x, size.y);
            StartupTimeline::Mark("window open");
            // The first frame's presentation is the app's to mark (below).
            StartupTimeline::HoldUntilPresented();
        }
        if (!plan.recordFile.empty()) session.StartRecording();
        if (!session.LoadScene(plan.scene, &error)) {
            PrintError(error);
            return kExitError;
        }
        // The window starts feeding input after the scene has loaded; the failed-load return above
        // never has to detach it.
        if (window) session.Systems().input().AddFeeder(window.get());
        if (plan.replay) {
            session.Play(*plan.replay);
            // A replay drives the fingers alone, or it would not repeat.
            if (window) window->SetLiveTouches(false);
        }
        // The first picture never waits for a sound server.
        if (plan.headless) {
            AudioSystem::Get().StartSilent("headless run");
        } else {
            AudioSystem::Get().OpenDeviceLater();
        }
        if (plan.headless && !plan.frames)
            std::cerr << "zarnel: --headless without --frames or --replay runs until interrupted (Ctrl+C)\n";

        FrameStats stats;
        FrameLimiter limiter(60.0);
        const std::int64_t length = plan.frames.value_or(std::numeric_limits<std::int64_t>::max());
        // Starts out true when no screenshot was asked for, so the loop has a single flag to test.
        bool screenshotDone = plan.screenshotFile.empty();
        double last = MonotonicSeconds();
        double lastPresented = 0.0;
        limiter.Start();
        while (session.Frame() < length && !g_signalled) {
            const double start = MonotonicSeconds();
            // The step comes from one of three sources: a replay's own recorded times, the
            // measured time with a window, or this fixed step when headless. A headless run
            // without a replay therefore advances the same game time per frame however fast the
            // machine is.
            double dt = Replay::kDefaultFrameTime;
            if (const ReplayPlayer* player = session.Player()) {
                dt = player->NextFrameTime();
            } else if (window) {
                // The first frame has no frame before it to measure.
                dt = session.Frame() == 0 ? Replay::kDefaultFrameTime : QuantiseFrameTime(start - last);
            }
            last = start;
            session.StepFrame(dt);
            // The game gave up (its start-up could not load the menu): end with its status.
            const bool gameExit = AppInfo::exitRequested();
            if (gameExit && status == kExitOk) {
                PrintError(AppInfo::exitReason());
                status = AppInfo::exitStatus();
            }

            const bool lastFrame =
                gameExit || session.Frame() >= length || g_signalled || (window && window->QuitRequested());
            if (window) {
                // The back buffer is read before the swap, while it still holds this frame.
                if (lastFrame && !screenshotDone) {
                    // Set before saving, so a failed save is reported once and not tried again.
                    screenshotDone = true;
                    if (!Screenshot::Save(plan.screenshotFile, &error)) {
                        PrintError("--screenshot " + plan.screenshotFile + ": " + error);
                        status = kExitError;
                    }
                }
                window->Swap();
            }
            if (StartupTimeline::IsOpen()) StartupTimeline::Mark("first frame swapped");
            if (plan.stats) {
                if (!stats.FirstFrame()) {
                    // Presented means drawn, not just queued.
                    if (window) window->FinishFrames();
                    StartupTimeline::Mark("first frame presented");
                    stats.SetFirstFrame(SecondsSinceProcessStart(), MonotonicSeconds());
                }
                const double now = MonotonicSeconds();
                // The wait for the GPU is taken out of the frame's own time and passed on
                // separately: 10 ms from start to now with 4 ms of waiting is recorded as 6 and 4.
                const double gpuWait = Renderer::Get().LastFrameStats().gpuWaitSeconds;
                stats.AddFrame(std::max(0.0, now - start - gpuWait), gpuWait);
                // Presented: from the last swap to this one, waits included.
                if (window && lastPresented > 0) stats.AddPresented(now - lastPresented);
                // Zero stands for "no earlier swap", which is why the first frame adds no
                // presented interval.
                lastPresented = now;
            }
            StartupTimeline::Close();
            if (lastFrame) break;
            // Without a window there are no events to handle and no pacing: frames follow each
            // other as fast as they can be computed.
            if (!window) continue;

            // Events are taken after the frame is finished, so a pause takes effect between frames
            // and not in the middle of one.
            for (AppLifecycle::WindowEvent e : window->TakeWindowEvents()) session.OnWindowEvent(e);
            if (session.Paused()) {
                // A paused game runs no frames, like a phone app in the background.
                while (session.Paused() && !window->QuitRequested() && !g_signalled) {
                    window->Pump(true);
                    for (AppLifecycle::WindowEvent e : window->TakeWindowEvents()) session.OnWindowEvent(e);
                }
                // Quitting while paused: one more frame only if it is to be the screenshot.
                if ((window->QuitRequested() || g_signalled) && screenshotDone) break;
                // The pause is no game time: the next frame is an ordinary one.
                last = MonotonicSeconds() - limiter.Period();
                // The gap across the pause must not count as a presented interval. In the same way
                // last was set one limiter period back, so at 60 frames per second the next step
                // measures about 0.0167 s even after a pause of minutes.
                lastPresented = 0.0;
                limiter.Start();
                continue;
            }
            // Holds a windowed run to the limiter's rate, during replays as well.
            limiter.Wait();
        }

        // Collected inside the session's scope, since the world, the clock and the replay player
        // are asked for their final values.
        RunResult result;
        result.frames = session.Frame();
        result.scene = World::Get().ActiveScene().path;
        result.buildIndex = World::Get().ActiveScene().buildIndex;
        result.seconds = session.ClockSeconds();
        result.seed = plan.seed;
        if (plan.stats) result.stats = stats;
        if (const ReplayPlayer* player = session.Player()) {
            // An optional with three outcomes: empty when nothing was compared, true for a match,
            // false for a mismatch. A match prints nothing here and leaves the status alone.
            result.hashMatch = player->HashMatch();
            result.observedHash = player->ObservedHash();
            const Replay& r = player->replay();
            // The ! tests for an empty optional, not for a false result. The replay holds a hash
            // but the run made no comparison; that gives a notice and leaves the exit status as it
            // is.
            if (r.stateHash && !player->HashMatch()) {
                // If a hash was observed or can still be computed, physics exists and the run
                // merely stopped too early, say after 100 frames with the hash due at 300.
                // Otherwise there was no physics state to compare.
                std::cerr << "zarnel: replay " << plan.replayFile << ": physics state not checked: "
                          << (player->ObservedHash() || session.StateHash()
                                  ? "the run ended after " + std::to_string(result.frames) +
                                        " frames, before the hash frame " + std::to_string(r.hashAfterFrames)
                                  : std::string("this build has no physics world"))
                          << "\n";
            } else if (result.hashMatch == false) {
                // An empty optional does not equal false, so this point is reached after a real
                // comparison and both hashes can be dereferenced.
                PrintError("replay " + plan.replayFile + ": the physics state after " +
                           std::to_string(r.hashAfterFrames) + " frames is " +
                           FormatStateHash(*player->ObservedHash()) + ", the recording had " +
                           FormatStateHash(*r.stateHash) + "; this build does not repeat that session");
                status = kExitReplayMismatch;
            }
        }
        if (!plan.recordFile.empty()) {
            std::optional<Replay> recorded = session.Recorded();
            if (!recorded || !recorded->Save(plan.recordFile, &error)) {
                PrintError("--record " + plan.recordFile + ": " + error);
                // Replaces an earlier status, a replay mismatch included: a recording that could
                // not be written decides the exit code.
                status = kExitError;
            }
        }
        // Read while the game still exists: registered fields may ask it.
        line = ExitLine(result);
        if (plan.stats) std::cerr << "zarnel: " << stats.ToText() << "\n";
        // Sound is shut down explicitly while the session still exists, ahead of the teardown at
        // the end of this scope.
        AudioSystem::Get().Shutdown();
    }
    // Printed after the teardown, so whatever the session writes while closing comes before it;
    // endl flushes it at once for a program reading the output.
    std::cout << line << std::endl;
    return status;
}

}  // namespace engine
