/*
 * Signs the player in to the platform's game services, reports achievement progress and opens the
 * achievements list. Awake registers the instance and starts a sign-in; the client's answer and a
 * timeout both lead to SignInResult, which runs the waiting callback once. The callbacks write the
 * session-wide signedIn_ and signingIn_, which decide whether Report sends anything and whether
 * ShowAchievementsUI opens the list or signs in first.
 */
#include "game/services/SocialServicesManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/LocalGameServices.h"
#include "game/core/GameController.h"
#include "game/services/AchievementsOverlay.h"
#include "game/services/ServiceSingleton.h"

ZARNEL_REGISTER(SocialServicesManager, "SocialServicesManager") {}

namespace {
const bool kAnswers = GameHooks::AnswersThrough<GameServicesHook, SocialServicesManager>();
}  // namespace

bool SocialServicesManager::DebugMode() {
    const GameController* game = GameController::Instance();
    return game && game->debugMode;
}

void SocialServicesManager::Awake() {
    // A later copy must stop here: its object is on its way out, and going on would store it as
    // the instance and start a second sign-in.
    if (!RegisterSingleInstance(this)) return;
    StoreInstance(this);
    if (auto* local = dynamic_cast<engine::LocalGameServices*>(&engine::GameServices::Get()))
        local->SetListPresenter(
            [](const engine::AchievementStore::Progress& progress) { AchievementsOverlay::Show(progress); });
    AuthenticateUser();
}

void SocialServicesManager::AuthenticateUser() {
    // Captures nothing, because both flags are static: the callback does not depend on this
    // object.
    AuthenticateUser([](bool success) {
        *signedIn_ = success;
        *signingIn_ = false;
        engine::Log::Info(success ? "Successfully signed in to play games" : "Failed to sign in to play games");
    });
}

// Raises signingIn_ but leaves lowering it to the callback. Both callbacks in this file do so on
// success and on failure; while the flag stays up, ShowAchievementsUI starts no sign-in.
void SocialServicesManager::AuthenticateUser(std::function<void(bool success)> callback) {
    *signingIn_ = true;
    engine::GameServices& client = engine::GameServices::Get();
    const engine::GameServicesConfig config = client.BuildDefaultConfiguration();
    if (DebugMode()) client.SetDebugLogEnabled(true);
    client.Initialize(config);
    client.Activate();
    // One answer per attempt: the client's, or the timeout's, whichever
    // comes first; a newer attempt makes the older one's answer stale.
    const int attempt = ++attempt_;
    // Stored before Authenticate is called, so a client that answers from inside that call already
    // finds its callback and attempt number in place.
    pending_ = std::move(callback);
    engine::Ref<SocialServicesManager> self(*this);
    client.Authenticate([self, attempt](bool success) {
        if (self) self->SignInResult(attempt, success);
    });
    StartRoutine(SignInTimeout(attempt));
}

engine::Routine SocialServicesManager::SignInTimeout(int attempt) {
    co_await engine::WaitForSecondsRealtime(kSignInTimeout);
    // An empty pending_ means the attempt was answered; a different number means a newer one
    // replaced it. If attempt 2 starts 10 s after attempt 1, the first timer wakes at 30 s, sees 1
    // against 2 and ends, and the second still waits until 40 s.
    if (attempt != attempt_ || !pending_) co_return;
    engine::Log::Warning("Warning: The game services did not answer the sign-in within 30 s.");
    SignInResult(attempt, false);
}

void SocialServicesManager::SignInResult(int attempt, bool success) {
    if (attempt != attempt_ || !pending_) return;
    // Emptied before the call, so a callback may start a new sign-in; clearing pending_ afterwards
    // would wipe the new attempt's callback.
    std::function<void(bool)> callback = std::move(pending_);
    pending_ = nullptr;
    callback(success);
}

void SocialServicesManager::ShowAchievementsUI() {
    if (*signedIn_) {
        engine::GameServices::Get().ShowAchievementsUI();
        return;
    }
    if (!*signingIn_) {
        engine::Ref<SocialServicesManager> self(*this);
        // signedIn_ is set before the list is asked for again, so that second call takes the first
        // branch and does not sign in once more.
        AuthenticateUser([self](bool success) {
            if (success) {
                *signedIn_ = true;
                *signingIn_ = false;
                if (self) self->ShowAchievementsUI();
                engine::Log::Info("Successfully signed in to games services");
            } else {
                *signedIn_ = false;
                *signingIn_ = false;
                engine::Log::Info("Failed to sign in to games services");
            }
        });
    }
    // Logged for a call that arrives signed out, even when the sign-in it started opens the list
    // later.
    engine::Log::Warning("Could not show achievements as player was not signed in.");
}

void SocialServicesManager::UnlockAchievement(const std::string& achievementID) {
    Report(achievementID, 100.0, "Successfully unlocked achievement.");
}

void SocialServicesManager::UnlockAchievement(const std::string& achievementID, float percentageCompleted) {
    // Checked before the clamp, because NaN passes through std::clamp unchanged and positive
    // infinity would become 100 and report a full unlock. Finite values are just limited: 130 is
    // sent as 100, -5 as 0.
    if (!std::isfinite(percentageCompleted)) return;
    Report(achievementID, std::clamp(static_cast<double>(percentageCompleted), 0.0, 100.0),
           "Successfully updated percentage achievement.");
}

void SocialServicesManager::Report(const std::string& achievementID, double percent, const char* done) {
    if (!*signedIn_ || engine::AppInfo::developmentRun()) return;
    // A faulty build configuration gives no ids; it was reported when read.
    if (achievementID.empty()) return;
    // The result is only ever logged in debug mode: without it no handler
    // is queued, so a report per bounce costs no allocation.
    engine::GameServices::Result logged;
    if (DebugMode())
        logged = [done](bool success) {
            if (success) engine::Log::Info(done);
        };
    engine::GameServices::Get().ReportProgress(achievementID, percent, std::move(logged));
}
