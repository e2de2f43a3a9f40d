/*
 * Binds each wall and colour setting to the key under which a settings asset stores it. The
 * strings are the content format: renaming one cuts off the assets that use it, while the C++
 * member behind it can be renamed freely.
 */
#include "game/level/LevelBasicSettings.h"

ZARNEL_REGISTER(LevelBasicSettings, "LevelBasicSettings") {
    // A setting added to the struct also needs its own entry in this chain before assets can set
    // it.
    b.Field("wallStartEffects", &LevelBasicSettings::wallStartEffects)
        .Field("wallIdleEffects", &LevelBasicSettings::wallIdleEffects)
        .Field("wallEndEffects", &LevelBasicSettings::wallEndEffects)
        .Field("colorBrightness", &LevelBasicSettings::colorBrightness)
        .Field("tagWall", &LevelBasicSettings::tagWall)
        .Field("tagLeft", &LevelBasicSettings::tagLeft)
        .Field("tagRight", &LevelBasicSettings::tagRight)
        .Field("tagUp", &LevelBasicSettings::tagUp)
        .Field("tagDown", &LevelBasicSettings::tagDown)
        .Field("visibleWalls", &LevelBasicSettings::visibleWalls)
        .Field("wallSprite", &LevelBasicSettings::wallSprite)
        .Field("wallRotation", &LevelBasicSettings::wallRotation)
        .Field("wallWidth", &LevelBasicSettings::wallWidth)
        .Field("visibleLeft", &LevelBasicSettings::visibleLeft)
        .Field("visibleRight", &LevelBasicSettings::visibleRight)
        .Field("visibleUp", &LevelBasicSettings::visibleUp)
        .Field("visibleDown", &LevelBasicSettings::visibleDown);
}
