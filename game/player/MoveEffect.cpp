#include "game/player/MoveEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/World.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"

ZARNEL_REGISTER(MoveEffect, "MoveEffect") {
    b.Field("spriteRend", &MoveEffect::spriteRend)
        .Field("targetScale", &MoveEffect::targetScale)
        .Field("effectTime", &MoveEffect::effectTime)
        .Field("scaleEase", &MoveEffect::scaleEase)
        .Field("alphaEase", &MoveEffect::alphaEase);
}

// A copy lives under the pool's root, which already outlives scenes; only a
// copy standing on its own is moved out of scene loads (marking a child would
// carry its whole hierarchy along, a level's ball with it).
void MoveEffect::Awake() {
    if (!transform().parent()) engine::World::Get().DontDestroyOnLoad(gameObject());
}

void MoveEffect::Start() {
    if (!spriteRend) {
        engine::Log::Error("Error: No Sprite Renderer reference attached to Move Effect Script.");
        return;
    }
    const glm::vec3 s = transform().localScale();
    _startScale = {s.x, s.y};
    _startColor = spriteRend->color;
    ready_ = true;
}

void MoveEffect::PlayEffect() {
    if (!ready_) return;  // no renderer: nothing to play, and nothing to give back later
    engine::Ref<engine::SpriteRenderer> rend = spriteRend;
    auto alpha = engine::Tween::To<float>([rend] { return rend ? rend->color.a : 0.f; },
                                          [rend](float a) {
                                              if (rend) rend->color.a = a;
                                          },
                                          0.f, effectTime)
                     .SetEase(alphaEase)
                     .SetTarget(*spriteRend);
    auto scale =
        engine::TweenLocalScale(transform(), {targetScale.x, targetScale.y, 0.f}, effectTime).SetEase(scaleEase);
    engine::Ref<MoveEffect> self(*this);
    engine::Sequence::Create()
        .Append(scale)
        .Join(alpha)
        .AppendCallback([self] {
            if (self) self->Finish();
        })
        .SetTarget(*this);
}

void MoveEffect::Finish() {
    ResetValues();
    engine::ObjectPool::Get().GiveBack(gameObject());
}

void MoveEffect::ResetValues() {
    transform().SetLocalScale({_startScale.x, _startScale.y, 0.f});
    if (spriteRend) spriteRend->color = _startColor;
}
