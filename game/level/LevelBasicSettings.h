#pragma once
// LevelBasicSettings: a level's wall and colour settings, a settings asset
// shared by reference (content/settings/*.json, {"type": "LevelBasicSettings",
// "fields": {…}}).
//
// Units: wallWidth is screen pixels, wallRotation degrees about z;
// colorBrightness multiplies the level's shape colours (0..1).
// A wall is drawn when visibleWalls and its side's visible flag are both set;
// it is deadly ("Wall") when tagWall and its side's tag flag are both set.
// The wall effect lists are given to every visible wall as copies
// (EffectPropertiesBase::CopyOf / EffectPropertiesIdle::CopyOf), because each
// wall's effect manager writes its own place into them.
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/render/Sprite.h"
#include "game/effects/EffectProperties.h"

struct LevelBasicSettings {
    ZARNEL_RECORD(LevelBasicSettings)
public:
    std::vector<EffectPropertiesBase> wallStartEffects;
    std::vector<EffectPropertiesIdle> wallIdleEffects;
    std::vector<EffectPropertiesBase> wallEndEffects;
    float colorBrightness = 0.8f;
    bool tagWall = true;
    bool tagLeft = true, tagRight = true, tagUp = true, tagDown = true;
    bool visibleWalls = false;
    std::shared_ptr<engine::Sprite> wallSprite;  // none: nothing to draw with
    float wallRotation = 0.f;
    float wallWidth = 5.f;
    bool visibleLeft = false, visibleRight = false, visibleUp = false, visibleDown = false;
};
