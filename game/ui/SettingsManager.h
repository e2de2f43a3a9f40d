#pragma once
// SettingsManager: the settings screen of the main menu (a modal window).
//
// Before its first frame it shows what is stored, in this order: the
// background effect switch ("Zarnel_bg_Mat", off when absent, applied to
// the background), the personalised choice (the game state's), the
// reminder switch ("zNotif", on when absent), the sound slider ("zSound")
// and the music slider ("zMusic"), both 10 when absent and applied at once.
// The switches are shown without firing their events, so opening the
// screen writes no save file and schedules nothing. Stored volumes outside
// 0 to 10, or not numbers, show and apply held to that range, as the game
// controller reads them at launch.
//
// The sound slider is the master volume (the listener's gain); the music
// slider is the "mainMusic" entry's multiplier under it. Sliders run 0 to
// their maximum (10). The reminder switch drives the scene's notification
// manager when there is one and otherwise only stores "zNotif".
//
// Links go through engine::UrlOpener. The issue report is
//   <supportMail>?subject=Zarnel%20-%20Issue%20Report%20(V<version>)
// with the version percent-encoded, so a "+", "&", "#" or space in it can
// never cut or change the subject. Main thread only.
#include <memory>
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Switch.h"
#include "game/ui/LinkSettings.h"

class SettingsManager final : public engine::Component {
    ZARNEL_COMPONENT(SettingsManager)
public:
    engine::Ref<engine::Slider> soundSlider;
    engine::Ref<engine::Slider> musicSlider;
    engine::Ref<engine::Switch> effectSwitch;        // on: the high-effect background
    engine::Ref<engine::Switch> adSwitch;            // on: personalised choice given
    engine::Ref<engine::Switch> notificationSwitch;  // on: reminders
    std::shared_ptr<LinkSettings> links;

    void Start() override;

    void UpdateSound(float value);
    void UpdateMusic(float value);
    void EnableHighEffectBackground();
    void EnableDefEffectBackground();
    void EnablePersonalizedAds();
    void DisablePersonalizedAds();
    void EnableNotifications();
    void DisableNotifications();
    void OpenReportIssue();
    void OpenTwitter();
    void OpenYoutine();

    // The issue report's link for `version` (empty when there is no mail address).
    static std::string ReportIssueLink(const std::string& supportMail, const std::string& version);

private:
    static float SliderMax(const engine::Ref<engine::Slider>& slider);
    void OpenLink(const ExternalLink LinkSettings::*link, const char* what);
};
