#include "game/effects/EffectManagerLevel.h"

ZARNEL_REGISTER(EffectManagerLevel, "EffectManagerLevel") { b.Base<EffectManager>(); }

void EffectManagerLevel::Awake() {
    // Walls play at every load and end, never at a reload. Forced before the
    // durations are folded in, so an authored reload flag counts for nothing.
    effectOnReload = false;
    effectOnLoad = true;
    SetupAwake();
}

void EffectManagerLevel::Start() {
    SetupProperties();
    StartRoutine(StartEffect());
}

void EffectManagerLevel::SetupProperties() {
    const glm::vec3 scale = transform().localScale();
    const glm::vec3 position = transform().position();
    const glm::vec2 s{scale.x, scale.y};
    const glm::vec2 p{position.x, position.y};
    for (EffectPropertiesBase& e : startEffects) {
        e.endScale = s;
        e.endPosition = p;
    }
    for (EffectPropertiesIdle& e : idleEffects) {
        e.resizeProperties.startScale = s;
        e.positionProperties.startPosition = p;
    }
    for (EffectPropertiesBase& e : endEffects) {
        e.startScale = s;
        e.startPosition = p;
    }
}
