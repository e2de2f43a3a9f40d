/*
 * Takes the player from the start-up scene to the main menu, either straight from Start or through
 * OpenMainMenu after the consent screen. Both routes set opening_ and run LoadMainMenu as a
 * routine, whose flag tells whether the answer must be recorded on the way. Nothing resets
 * opening_, so one instance starts at most one load through these two routes.
 */
#include "game/ui/SetupStart.h"

#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/BetterPrefs.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"

using Tolvane::Utils::BetterPrefs;
using Tolvane::Utils::PrefsNames;

ZARNEL_REGISTER(SetupStart, "SetupStart") {
    b.Field("debugMode", &SetupStart::debugMode)
        .Field("anim", &SetupStart::anim)
        .Field("consentAnim", &SetupStart::consentAnim)
        .Field("consentScreen", &SetupStart::consentScreen)
        .Field("toCheck", &SetupStart::toCheck)
        .Method("OpenMainMenu", &SetupStart::OpenMainMenu)
        .Method("SetConsentDecided", &SetupStart::SetConsentDecided);
}

namespace {
// The exit status of a content error (engine::AppRunner::kExitError).
constexpr int kExitContentError = 1;
}  // namespace

void SetupStart::Start() {
    // The scene still works without any of them (no animation, no choice
    // offered), so this is a report, not a stop.
    if (!anim || !consentAnim || !consentScreen || !toCheck)
        engine::Log::Error("Error: SetupStart on " + gameObject().name +
                           " is missing its loading animator, consent animator, consent screen or toggle.");
    if (debugMode) {
        engine::Log::Warning("Warning: Setup start is in debug mode.");
        // Must run before the read below, which then falls back to false and leaves the consent
        // screen up.
        engine::SettingsStore::Get().DeleteKey(PrefsNames::agreedPrivacyPolicy);
    }
    if (!BetterPrefs::GetBool(PrefsNames::agreedPrivacyPolicy, false)) return;
    if (consentScreen) consentScreen->SetActive(false);
    // Set here too, so a later OpenMainMenu call cannot begin another load beside this one.
    opening_ = true;
    StartRoutine(OpenMainMenuNormal());
}

void SetupStart::OpenMainMenu() {
    if (opening_) return;
    opening_ = true;
    StartRoutine(OpenMainMenuConsent());
}

void SetupStart::SetConsentDecided() { BetterPrefs::SetBool(PrefsNames::agreedPrivacyPolicy, true); }

engine::Routine SetupStart::OpenMainMenuConsent() { return LoadMainMenu(true); }

engine::Routine SetupStart::OpenMainMenuNormal() { return LoadMainMenu(false); }

engine::Routine SetupStart::LoadMainMenu(bool consent) {
    if (anim) anim->Play("Loop");
    GameController* gc = GameController::Instance();
    if (consent) {
        SetConsentDecided();
        // A missing toggle counts as a refusal.
        gc->SetConsent(toCheck && toCheck->isOn);
    }
    load_ = engine::SceneManager::LoadSceneAsync(gc->mainMenu.Path());
    // Switched off before the routine first yields; otherwise the menu could take over before the
    // closing animation has played.
    load_->allowSceneActivation = false;
    if (consent && consentAnim) consentAnim->Play("BasicFade");

    // Tested first in this very frame: the load reads the scene at its end.
    while (load_->progress() != kHeldProgress) {
        // Looked at on every pass, since a failed load may never reach the held progress. Leaving
        // by co_return skips the closing animation and the activation.
        if (load_->failed()) {
            engine::Log::Error("Error: The Main Menu could not be loaded: " + load_->error());
            engine::AppInfo::RequestExit(
                kExitContentError, "the main menu " + gc->mainMenu.Path() + " cannot be loaded: " + load_->error());
            co_return;
        }
        if (consent) {
            std::ostringstream progress;
            progress << load_->progress();
            engine::Log::Info(progress.str());
        }
        co_await engine::NextFrame();
    }
    if (anim) anim->SetTrigger("closeLoop");
    // The load stays held during this wait, which gives "closeLoop" time to play before activation
    // replaces the scene.
    co_await engine::WaitForSeconds(kCloseSeconds);
    load_->allowSceneActivation = true;
}
