#pragma once
// Effects: the tween recipes that turn one effect record into motion. No
// state; every operation is static.
//
// One-shot recipes (Slide, Resize, Rotate, Fade) return an unstarted routine:
// the optional delay, one tween over effectTime, then a wait of effectTime.
// They never set the start value (the effect manager does), and nobody keeps
// their tween: it runs to its end unless its object goes first. Run them on a
// component of the animated object so they stop with it.
//
// Idle builders return a paused endless sequence (each repetition starts
// again from its beginning), identified with the PrefsNames id when setId is
// set. The caller keeps it, to kill it later, and plays it only through
// RunIdleEffect, which waits the record's delay first.
//
// Units: seconds of game time (waits and tweens follow the time scale);
// world units; Euler degrees (z-x-y); opacities 0..1 on the alpha of the
// renderer's own material instance (red, green and blue untouched).
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/RendererComponent.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "game/effects/EffectProperties.h"

class Effects {
public:
    Effects() = delete;

    // The records are taken by value: the routine outlives the caller's list.
    static engine::Routine Slide(engine::Transform& transform, EffectPropertiesBase properties);
    static engine::Routine Rotate(engine::Transform& transform, EffectPropertiesBase properties);
    static engine::Routine Resize(engine::Transform& transform, EffectPropertiesBase properties);
    static engine::Routine Fade(engine::RendererComponent& rend, EffectPropertiesBase properties);

    static engine::Sequence GetSlideIdleSequence(engine::Transform& transform,
                                                 const EffectPropertiesIdle& propertiesIdle, bool setId);
    static engine::Sequence GetResizeIdleSequence(engine::Transform& transform,
                                                  const EffectPropertiesIdle& propertiesIdle, bool setId);
    static engine::Sequence GetRotateIdleSequence(engine::Transform& transform,
                                                  const EffectPropertiesIdle& propertiesIdle, bool setId);
    static engine::Sequence GetFadeIdleSequence(engine::RendererComponent& rend,
                                                const EffectPropertiesIdle& propertiesIdle, bool setId);

    // The record's delay, then plays `dts`, then waits effectTime.
    static engine::Routine RunIdleEffect(engine::Sequence dts, EffectPropertiesIdle properties);

    // The alpha of `rend`'s own material instance, tweened to `endOpacity`
    // over `duration` seconds; dies quietly with the renderer.
    static engine::TweenHandle TweenAlpha(engine::RendererComponent& rend, float endOpacity, float duration);
    // Sets the alpha of `rend`'s own material instance, colour kept.
    static void SetAlpha(engine::RendererComponent& rend, float opacity);
    // The local scale a resize heads for: (x, y) as given, z left as it is
    // (a z scale of 0 would make the object's matrix singular).
    static glm::vec3 FlatScale(const engine::Transform& transform, const glm::vec2& scale);
};
