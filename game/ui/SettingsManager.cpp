/*
 * Connects the settings controls to stored preferences and to the systems they affect. Start reads
 * the stored values, shows them and applies the background and both volumes; afterwards the
 * registered methods handle one change each. The background and reminder choices are kept through
 * BetterPrefs, the volumes through SettingsStore, and the personalised choice is left to the
 * GameController, so a reader of a setting must use the same route. Link methods check that a link
 * exists before handing it to the opener.
 */
#include "game/ui/SettingsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/UrlOpener.h"
#include "engine/storage/SettingsStore.h"
#include "game/atmosphere/BackgroundManager.h"
#include "game/core/BetterPrefs.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/core/PrefsNames.h"

using Tolvane::Utils::BetterPrefs;
using Tolvane::Utils::PrefsNames;

ZARNEL_REGISTER(SettingsManager, "SettingsManager") {
    b.Field("soundSlider", &SettingsManager::soundSlider)
        .Field("musicSlider", &SettingsManager::musicSlider)
        .Field("effectSwitch", &SettingsManager::effectSwitch)
        .Field("adSwitch", &SettingsManager::adSwitch)
        .Field("notificationSwitch", &SettingsManager::notificationSwitch)
        .Field("links", &SettingsManager::links)
        .Method("UpdateSound", &SettingsManager::UpdateSound)
        .Method("UpdateMusic", &SettingsManager::UpdateMusic)
        .Method("EnableHighEffectBackground", &SettingsManager::EnableHighEffectBackground)
        .Method("EnableDefEffectBackground", &SettingsManager::EnableDefEffectBackground)
        .Method("EnablePersonalizedAds", &SettingsManager::EnablePersonalizedAds)
        .Method("DisablePersonalizedAds", &SettingsManager::DisablePersonalizedAds)
        .Method("EnableNotifications", &SettingsManager::EnableNotifications)
        .Method("DisableNotifications", &SettingsManager::DisableNotifications)
        .Method("OpenReportIssue", &SettingsManager::OpenReportIssue)
        .Method("OpenTwitter", &SettingsManager::OpenTwitter)
        .Method("OpenYoutine", &SettingsManager::OpenYoutine);
}

namespace {

constexpr const char* kMainMusic = "mainMusic";
// Already percent-encoded, and it leaves a bracket open that ReportIssueLink closes after the
// version.
constexpr const char* kSubjectStart = "?subject=Zarnel%20-%20Issue%20Report%20(V";

// A scene without a background manager costs only a warning; the callers that change the
// preference have stored it by then.
void UseMaterial(bool highEffect) {
    if (BackgroundManager* bg = BackgroundManager::instance.Get())
        bg->UpdateMaterial(highEffect);
    else
        engine::Log::Warning("Warning: No Background Manager to switch the background material.");
}

}  // namespace

void SettingsManager::Start() {
    const bool highEffect = BetterPrefs::GetBool(PrefsNames::backgroundMatHigh, false);
    if (effectSwitch) effectSwitch->SetIsOn(highEffect, false, true);
    UseMaterial(highEffect);

    if (adSwitch) adSwitch->SetIsOn(GameController::Instance()->GetConsent(), false, true);

    if (notificationSwitch)
        notificationSwitch->SetIsOn(BetterPrefs::GetBool(PrefsNames::settingsNotifications, true), false, true);

    // The slider is set first and UpdateSound is then called directly, so the volume is applied
    // even when there is no slider. The call also writes the value back to the store.
    const float sound = GameController::StoredVolume(PrefsNames::settingsSound);
    if (soundSlider) soundSlider->SetValue(sound, false);
    UpdateSound(sound);

    const float music = GameController::StoredVolume(PrefsNames::settingsMusic);
    if (musicSlider) musicSlider->SetValue(music, false);
    UpdateMusic(music);

    // Checked last, so the controls that do exist are already set up, and one message covers
    // whatever is absent.
    if (!soundSlider || !musicSlider || !effectSwitch || !adSwitch || !notificationSwitch)
        engine::Log::Error("Error: SettingsManager on " + gameObject().name + " is missing a slider or a switch.");
}

// Gives the divisor for both volume methods, so it must be positive and finite. A missing slider,
// or a maximum of 0, below 0, NaN or infinity, falls back to kMaxVolume.
float SettingsManager::SliderMax(const engine::Ref<engine::Slider>& slider) {
    const float max = slider ? slider->maxValue : GameController::kMaxVolume;
    return max > 0.f && std::isfinite(max) ? max : GameController::kMaxVolume;
}

// The store keeps the slider's own units while the listener gets a fraction: with a maximum of 10,
// 2.5 is stored as 2.5 and applied as 0.25, and 12 is held to 10 and applied as 1.
void SettingsManager::UpdateSound(float value) {
    const float max = SliderMax(soundSlider);
    // Has to precede the clamp, because NaN compares false with both bounds and would pass through
    // it. Either infinity also becomes the maximum, negative infinity included.
    if (!std::isfinite(value)) value = max;
    value = std::clamp(value, 0.f, max);
    engine::AudioListener::SetVolume(value / max);
    engine::SettingsStore::Get().SetFloat(PrefsNames::settingsSound, value);
}

// Follows the same steps as UpdateSound, but sets one entry of the audio hook instead of the
// listener. Without a hook the error is logged and the value is still stored, ready for the next
// read.
void SettingsManager::UpdateMusic(float value) {
    const float max = SliderMax(musicSlider);
    if (!std::isfinite(value)) value = max;
    value = std::clamp(value, 0.f, max);
    if (GameAudioHook* audio = GameHooks::Find<GameAudioHook>())
        audio->SetVolume(kMainMusic, value / max);
    else
        engine::Log::Error("Error: Audio Manager is Null!");
    engine::SettingsStore::Get().SetFloat(PrefsNames::settingsMusic, value);
}

// The preference is written before the material is switched, so the choice lasts even if no
// background manager is present.
void SettingsManager::EnableHighEffectBackground() {
    BetterPrefs::SetBool(PrefsNames::backgroundMatHigh, true);
    UseMaterial(true);
}

void SettingsManager::EnableDefEffectBackground() {
    BetterPrefs::SetBool(PrefsNames::backgroundMatHigh, false);
    UseMaterial(false);
}

void SettingsManager::EnablePersonalizedAds() { GameController::Instance()->SetConsent(true); }

void SettingsManager::DisablePersonalizedAds() { GameController::Instance()->SetConsent(false); }

void SettingsManager::EnableNotifications() {
    BetterPrefs::SetBool(PrefsNames::settingsNotifications, true);
    // Looked up on each call rather than held, so a hook that is absent at one moment does not
    // matter later.
    if (GameNotificationHook* notifications = GameHooks::Find<GameNotificationHook>())
        notifications->SetupNotifications();
}

void SettingsManager::DisableNotifications() {
    BetterPrefs::SetBool(PrefsNames::settingsNotifications, false);
    if (GameNotificationHook* notifications = GameHooks::Find<GameNotificationHook>())
        notifications->CancelNotifications();
}

// Only the version is encoded: running the whole link through PercentEncode would turn the % signs
// of the fixed part into %25. A version of "2.1+b" ends the link as (V2.1%2Bb).
std::string SettingsManager::ReportIssueLink(const std::string& supportMail, const std::string& version) {
    if (supportMail.empty()) return {};
    std::string link = supportMail;
    link += kSubjectStart;
    link += engine::PercentEncode(version);
    link += ')';
    return link;
}

void SettingsManager::OpenReportIssue() {
    // Without a links object the address is empty, which fails the check below and is reported
    // there.
    const std::string mail = links ? links->supportMail.url : std::string();
    // The subject is appended as the link's query: only a bare address takes one.
    const auto lower = [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; };
    const std::string_view scheme = "mailto:";
    // The length test comes first because std::equal reads as many characters from mail as the
    // scheme has; being strict, it also rejects a lone "mailto:". Case is ignored, so "MAILTO:"
    // passes. An existing "?" would make the subject part of an earlier query, and a "#" would
    // push it into the fragment.
    const bool bareMail =
        mail.size() > scheme.size() &&
        std::equal(scheme.begin(), scheme.end(), mail.begin(), [&](char s, char m) { return lower(m, s); }) &&
        mail.find_first_of("?#") == std::string::npos;
    if (!bareMail) {
        engine::Log::Error("Error: The support link \"" + mail + "\" is not a mailto: address.");
        return;
    }
    engine::UrlOpener::Get().Open(ReportIssueLink(mail, engine::AppInfo::version()));
}

// The pointer to member picks which link to read, so the callers share one check and one message.
// The test for links must stay on the left, as the right side dereferences it.
void SettingsManager::OpenLink(const ExternalLink LinkSettings::*link, const char* what) {
    if (!links || (*links.*link).url.empty()) {
        engine::Log::Error(std::string("Error: No ") + what + " link in the build's links.");
        return;
    }
    engine::UrlOpener::Get().Open((*links.*link).url);
}

void SettingsManager::OpenTwitter() { OpenLink(&LinkSettings::socialPage, "social page"); }

void SettingsManager::OpenYoutine() { OpenLink(&LinkSettings::videoPage, "video channel"); }
