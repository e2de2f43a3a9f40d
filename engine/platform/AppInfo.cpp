/*
 * Keeps the version, the development flag and the exit request in one State held by the current
 * session, so they belong to that session rather than to the process. The accessors all go through
 * Current(), and a new State starts with the build's version and no exit requested.
 */
#include "engine/platform/AppInfo.h"

#include "engine/core/SessionState.h"

namespace engine {
namespace {
#ifndef ZARNEL_VERSION
// A made-up version would end up in players' support mails.
#error "ZARNEL_VERSION is not defined: the engine is built by CMakeLists.txt, which sets it to the project version"
#endif
const char* const kBuildVersion = ZARNEL_VERSION;

struct State {
    std::string version = kBuildVersion;
    bool development = false;
    bool exitRequested = false;
    int exitStatus = 0;
    std::string exitReason;
};
State& Current() { return SessionState::Current().Get<State>(); }
}  // namespace

const std::string& AppInfo::version() { return Current().version; }
bool AppInfo::developmentRun() { return Current().development; }
void AppInfo::SetDevelopmentRun(bool development) { Current().development = development; }
void AppInfo::OverrideVersion(std::string version) {
    Current().version = version.empty() ? std::string(kBuildVersion) : std::move(version);
}

void AppInfo::RequestExit(int status, std::string reason) {
    State& s = Current();
    // Later requests are dropped whole: after status 2, a request with status 0 changes neither
    // the status nor the reason.
    if (s.exitRequested) return;
    s.exitRequested = true;
    s.exitStatus = status;
    s.exitReason = std::move(reason);
}
bool AppInfo::exitRequested() { return Current().exitRequested; }
int AppInfo::exitStatus() { return Current().exitStatus; }
const std::string& AppInfo::exitReason() { return Current().exitReason; }

}  // namespace engine
