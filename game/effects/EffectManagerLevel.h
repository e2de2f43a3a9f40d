#pragma once
// EffectManagerLevel: the effect manager of a boundary wall. Whatever was
// authored, it plays its effects at every level load and end but never at a
// reload (effectOnLoad on, effectOnReload off). Before its first frame it
// writes where the level put the wall into its records, so start effects end
// there and idle loops return there.
//
// The wall builder adds it at run time (its Awake runs at once, with empty
// lists), appends EffectPropertiesBase::CopyOf / EffectPropertiesIdle::CopyOf
// copies of the level settings' wall effects, then calls SetupMaxDurations
// again. Main thread only.
#include "game/effects/EffectManager.h"

class EffectManagerLevel final : public EffectManager {
    ZARNEL_COMPONENT(EffectManagerLevel)
public:
    void Awake() override;
    void Start() override;
    // Writes the wall's local scale and world position (x, y) into the start
    // effects' end values, the idle loops' start values and the end effects'
    // start values. Rotations and opacities stay as given.
    void SetupProperties();
};
