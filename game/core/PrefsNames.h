#pragma once
// PrefsNames: every settings key and tween identifier the game shares between
// components. The values are stored on players' machines and named by scene
// content, so they never change once shipped.
#include <string_view>

namespace Tolvane::Utils {

class PrefsNames {
public:
    // Settings keys.
    static constexpr std::string_view backgroundMatHigh = "Zarnel_bg_Mat";  // bool: background effect switch
    static constexpr std::string_view backgroundColor = "Zarnel_bg";        // colour: last background tint
    static constexpr std::string_view backgroundSpeed = "Zbg_Speed";        // float
    static constexpr std::string_view backgroundSize = "Zbg_Size";          // float
    static constexpr std::string_view backgroundSeed = "Zbg_Seed";          // float
    static constexpr std::string_view agreedPrivacyPolicy = "ZConsentPP";   // bool: consent screen answered
    static constexpr std::string_view settingsMusic = "zMusic";             // float, 0 to 10
    static constexpr std::string_view settingsSound = "zSound";             // float, 0 to 10
    static constexpr std::string_view settingsNotifications = "zNotif";     // bool, true when absent

    // Keys of a particle colour prefix and a speed prefix ("Zpart_" and
    // "Zpart_Spd" followed by "Min"/"Max"); the particle entries of a scene
    // author their own prefixes, so nothing reads these directly.
    static constexpr std::string_view particlesColorMin = "Zpart_Min";
    static constexpr std::string_view particlesColorMax = "Zpart_Max";
    static constexpr std::string_view particlesSpeedMin = "Zpart_SpdMin";
    static constexpr std::string_view particlesSpeedMax = "Zpart_SpdMax";

    // Tween identifiers. Rotate and resize share one identifier, so killing
    // it ends both idle loops.
    static constexpr std::string_view tweenSlide = "Ztween_Slide";
    static constexpr std::string_view tweenRotate = "Ztween_Resize";
    static constexpr std::string_view tweenResize = "Ztween_Resize";
    static constexpr std::string_view tweenFade = "Ztween_Fade";
    static constexpr std::string_view tweenBackgroundColor = "Ztween_bg_color";
    static constexpr std::string_view tweenBackgroundSpeed = "Ztween_bg_speed";
    static constexpr std::string_view tweenBackgroundSeed = "Ztween_bg_seed";
    static constexpr std::string_view tweenBackgroundSize = "Ztween_bg_size";
    static constexpr std::string_view tweenCamera = "Ztween_cam";
};

}  // namespace Tolvane::Utils
