#pragma once
// SocialServicesManager: the thin layer over the game services' client
// (engine::GameServices): signs the player in, reports achievement progress
// and opens the services' achievements list.
//
// When created it registers as the single instance (a later copy destroys
// its own object) and signs in. signedIn and signingIn live for the whole
// run and change only through sign-in results. A client that stays silent
// for kSignInTimeout seconds of real time has failed to sign in, so
// signingIn can never stick and block the achievements list for the rest
// of the run; its late answer is ignored.
//
// Reports are dropped, silently, while signed out and in a development run
// (AppInfo::developmentRun, `--debug`); a percentage is clamped to 0..100
// and one that is not a finite number is never sent.
//
// On the desktop's local services, the achievements list is the in-game
// AchievementsOverlay. Results arrive through the client's callbacks on the
// main thread. Main thread only.
#include <functional>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/GameHooks.h"

class SocialServicesManager final : public DestructibleSingleton<SocialServicesManager>, public GameServicesHook {
    ZARNEL_COMPONENT(SocialServicesManager)
public:
    static constexpr float kSignInTimeout = 30.f;  // seconds of real time

    static bool signedIn() { return *signedIn_; }
    static bool signingIn() { return *signingIn_; }

    void Awake() override;

    // Signs in; the result sets signedIn, clears signingIn and is logged.
    void AuthenticateUser();
    // Signs in and hands the result to `callback` instead.
    void AuthenticateUser(std::function<void(bool success)> callback);
    // Opens the achievements list, signing in first when needed.
    void ShowAchievementsUI() override;

    // Reports 100 %.
    static void UnlockAchievement(const std::string& achievementID);
    // Reports the percentage, clamped to 0..100.
    static void UnlockAchievement(const std::string& achievementID, float percentageCompleted);

private:
    engine::Routine SignInTimeout(int attempt);
    void SignInResult(int attempt, bool success);
    static void Report(const std::string& achievementID, double percent, const char* done);
    static bool DebugMode();

    std::function<void(bool)> pending_;
    inline static engine::SessionValue<bool> signedIn_{false};
    inline static engine::SessionValue<bool> signingIn_{false};
    int attempt_ = 0;
};
