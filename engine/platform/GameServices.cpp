/*
 * Holds the session's game services backend, made on first use, and keeps its frame work
 * registered with the engine. Each swap goes through one setter, which also serves for teardown.
 * The scripted backend for tests is here too; it records calls and posts its results to the main
 * thread's queue.
 */
#include "engine/platform/GameServices.h"

#include "engine/core/Engine.h"
#include "engine/core/SessionState.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/platform/MainThreadQueue.h"

namespace engine {
namespace {

// The backend in use, and its frame work plugged into the session's engine.
// The engine is made first, so it is still there when this goes.
struct CurrentServices {
    CurrentServices() {
        Engine::Get();
        Set(std::make_unique<LocalGameServices>());
    }
    ~CurrentServices() { Set(nullptr); }
    void Set(std::unique_ptr<GameServices> next) {
        // Must come before the assignment, which destroys the old backend and would leave the
        // engine a dangling pointer.
        if (hooks) Engine::Get().RemoveSystem(hooks);
        services = std::move(next);
        // Null for a backend without frame work and for no backend at all, so Set(nullptr)
        // registers nothing.
        hooks = dynamic_cast<FrameSystem*>(services.get());
        if (hooks) Engine::Get().AddSystem(hooks);
    }
    std::unique_ptr<GameServices> services;
    FrameSystem* hooks = nullptr;
};

}  // namespace

GameServices& GameServices::Get() { return *SessionState::Current().Get<CurrentServices>().services; }

void GameServices::Use(std::unique_ptr<GameServices> services) {
    SessionState::Current().Get<CurrentServices>().Set(services ? std::move(services)
                                                                : std::make_unique<LocalGameServices>());
}

void FakeGameServices::Authenticate(Result done) {
    ++authenticateCalls;
    if (signIn == SignIn::Never || !done) return;
    // The outcome is fixed at the call; changing signIn afterwards does not alter a posted result.
    MainThreadQueue::Get().Post([done = std::move(done), ok = signIn == SignIn::Succeed] { done(ok); });
}

void FakeGameServices::ReportProgress(const std::string& achievementId, double percent, Result done) {
    reports.push_back({achievementId, percent});
    if (done) MainThreadQueue::Get().Post([done = std::move(done), ok = reportsSucceed] { done(ok); });
}

}  // namespace engine
