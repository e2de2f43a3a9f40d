#pragma once
// ExplosionEffect: a particle burst at a contact or a death. A pooled copy
// plays every system and goes back to the object pool once the longest of
// them has run its main duration (game time); a one-shot play (the menu's
// gag) keeps its copy.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

class ExplosionEffect final : public engine::Component {
    ZARNEL_COMPONENT(ExplosionEffect)
public:
    std::vector<engine::Ref<engine::ParticleSystem>> partSys;

    void Awake() override;
    void Start() override;
    // Tints the first colour of every system's start-colour range with c's
    // red, green and blue; that colour keeps its alpha.
    void SetColor(const engine::Color& c);
    void PlayEffect();
    void PlayOneShotEffect();

private:
    void PlayAll();
};
