#pragma once
// AppInfo: what the game knows about the application it runs in.
//
// version: the application's version, from the build (the compile
// definition ZARNEL_VERSION, the project version in CMakeLists.txt), e.g.
// "0.1.0"; the support mail's subject carries it.
// developmentRun: true for a developer's run (`--debug`), false for a
// player's; the app sets it once from its command line, before the first
// scene loads.
// An exit request: the game asks the app to end the run after the current
// frame with an exit status and a reason for stderr (the start-up scene
// when the main menu cannot be loaded). Headless runs and windows both
// honour it; the first request of a session stands. Main thread only.
#include <string>

namespace engine {

class AppInfo {
public:
    static const std::string& version();
    static bool developmentRun();
    static void SetDevelopmentRun(bool development);
    // Tests and tools only: the app always reports the build's version.
    // An empty value goes back to it.
    static void OverrideVersion(std::string version);

    // `status`: the app's exit status (AppRunner::kExitError for a content error).
    static void RequestExit(int status, std::string reason);
    static bool exitRequested();
    static int exitStatus();
    static const std::string& exitReason();
};

}  // namespace engine
