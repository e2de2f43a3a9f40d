#pragma once
// MoveEffect: the ring that plays at each fling and when the ball reaches a
// goal. A pooled copy grows to targetScale and fades out over effectTime,
// then puts its start look back and returns to the object pool.
//
// The start scale and colour are the template's own, recorded before the
// copy's first frame (the pool runs Start at the first Take, before any
// effect has touched the copy). Units: effectTime is seconds of game time;
// scales are local units.
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"

class MoveEffect final : public engine::Component {
    ZARNEL_COMPONENT(MoveEffect)
public:
    engine::Ref<engine::SpriteRenderer> spriteRend;
    glm::vec2 targetScale{1.f, 1.f};
    float effectTime = 1.f;
    engine::Ease scaleEase = engine::Ease::OutQuad;
    engine::Ease alphaEase = engine::Ease::OutQuad;

    void Awake() override;
    void Start() override;
    void PlayEffect();

private:
    void Finish();
    void ResetValues();

    glm::vec2 _startScale{1.f, 1.f};
    engine::Color _startColor = engine::Color::White();
    bool ready_ = false;  // Start found its renderer
};
