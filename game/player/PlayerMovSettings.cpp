/*
 * Binds the settings to the field names a settings asset uses, so a renamed string no longer
 * matches assets written with the old one.
 */
#include "game/player/PlayerMovSettings.h"

ZARNEL_REGISTER(PlayerMovSettings, "PlayerMovSettings") {
    // With the default slowOnAim of 0.25, PlayerMovement::SlowTime sets the time scale to 0.75 and
    // the physics step to 0.015 s.
    b.Field("maxMoves", &PlayerMovSettings::maxMoves)
        .Field("slowOnFirstAim", &PlayerMovSettings::slowOnFirstAim)
        .Field("slowOnAim", &PlayerMovSettings::slowOnAim)
        .Field("useAim", &PlayerMovSettings::useAim)
        .Field("shootSpeed", &PlayerMovSettings::shootSpeed)
        .Field("minDistanceToShoot", &PlayerMovSettings::minDistanceToShoot)
        .Field("deformSpeed", &PlayerMovSettings::deformSpeed)
        .Field("deformMultiplier", &PlayerMovSettings::deformMultiplier)
        .Field("maxDeformPercent", &PlayerMovSettings::maxDeformPercent)
        .Field("resizeCamera", &PlayerMovSettings::resizeCamera)
        .Field("resizePercent", &PlayerMovSettings::resizePercent)
        .Field("zoomInSpeed", &PlayerMovSettings::zoomInSpeed)
        .Field("zoomOutSpeed", &PlayerMovSettings::zoomOutSpeed);
}
