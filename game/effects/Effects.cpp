/*
 * Turns effect records into tweens on a transform or on a renderer's alpha. A one-shot routine
 * waits out a drawn delay, starts its tween, drops the handle and then waits as long as the tween
 * runs. An idle builder chains one leg per target and a leg back to the start values, or a single
 * whole turn for a spin, and hands the paused sequence to its caller. RunIdleEffect must then be
 * started to play it. Nothing is remembered between calls, so whoever wants to stop a loop has to
 * keep its sequence or give it an id.
 */
#include "game/effects/Effects.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/core/PrefsNames.h"

using Tolvane::Utils::PrefsNames;

namespace {

// Seconds before an effect: the fixed part plus a fresh draw from
// [0, randomWaitTime], both ends included.
float DrawDelay(const EffectProperties& properties) {
    // With a fixed part of 1 and a random part of 0.5 the delay lies between 1 and 1.5 seconds.
    // Each call draws anew, so objects sharing one record need not start together.
    return properties.fixedWaitTime + engine::Random::Range(0.f, properties.randomWaitTime);
}

// Each of k outward legs and the return leg lasts effectTime / (k + 1), so
// one whole cycle lasts effectTime.
float LegTime(const EffectProperties& properties, std::size_t targets) {
    // The added 1 is the return leg: an effectTime of 6 with two targets gives three legs of 2
    // seconds. It also keeps the divisor above zero, so an empty list leaves one leg of the full
    // effectTime.
    return properties.effectTime / static_cast<float>(targets + 1);
}

// The z is fixed at 0, so a slide also brings an object standing at another depth to z 0.
glm::vec3 Flat(const glm::vec2& v) { return {v.x, v.y, 0.f}; }

// Every repetition starts again from the beginning; paused until RunIdleEffect.
engine::Sequence FinishIdle(engine::Sequence sequence, bool setId, std::string_view id) {
    sequence.SetLoops(-1, engine::LoopType::Restart);
    if (setId) sequence.SetId(std::string(id));
    // Held here so that the record's delay, waited in RunIdleEffect, comes before the first leg.
    sequence.Pause();
    return sequence;
}

}  // namespace

// The z is read at the call: after the delay for a one-shot resize, but while the sequence is
// being built for an idle loop.
glm::vec3 Effects::FlatScale(const engine::Transform& transform, const glm::vec2& scale) {
    return {scale.x, scale.y, transform.localScale().z};
}

void Effects::SetAlpha(engine::RendererComponent& rend, float opacity) {
    engine::Material& material = rend.material();
    engine::Color c = material.color();
    c.a = opacity;
    material.SetColor(c);
}

engine::TweenHandle Effects::TweenAlpha(engine::RendererComponent& rend, float endOpacity, float duration) {
    // The callbacks hold a Ref and test it at each use, because the tween may outlast the
    // renderer: reading then gives 0 and writing does nothing.
    engine::Ref<engine::RendererComponent> ref(rend);
    return engine::Tween::To<float>([ref] { return ref ? ref->material().color().a : 0.f; },
                                    [ref](float a) {
                                        if (engine::RendererComponent* r = ref.Get()) SetAlpha(*r, a);
                                    },
                                    endOpacity, duration)
        .SetTarget(rend);
}

// ---- one-shot recipes ----

engine::Routine Effects::Slide(engine::Transform& transform, EffectPropertiesBase properties) {
    if (properties.waitTime) co_await engine::WaitForSeconds(DrawDelay(properties));
    engine::TweenPosition(transform, Flat(properties.endPosition), properties.effectTime).SetEase(properties.easeMode);
    // The tween runs by itself; this wait only makes the routine last as long. With a delay of 1
    // and an effectTime of 2 it ends after 3 seconds.
    co_await engine::WaitForSeconds(properties.effectTime);
}

engine::Routine Effects::Rotate(engine::Transform& transform, EffectPropertiesBase properties) {
    if (properties.waitTime) co_await engine::WaitForSeconds(DrawDelay(properties));
    // The angle values themselves: from z = 0 an end z of 720 turns twice.
    engine::TweenEulerAngles(transform, properties.endRotation, properties.effectTime, engine::RotateMode::FollowAngles)
        .SetEase(properties.easeMode);
    co_await engine::WaitForSeconds(properties.effectTime);
}

engine::Routine Effects::Resize(engine::Transform& transform, EffectPropertiesBase properties) {
    if (properties.waitTime) co_await engine::WaitForSeconds(DrawDelay(properties));
    engine::TweenLocalScale(transform, FlatScale(transform, properties.endScale), properties.effectTime)
        .SetEase(properties.easeMode);
    co_await engine::WaitForSeconds(properties.effectTime);
}

engine::Routine Effects::Fade(engine::RendererComponent& rend, EffectPropertiesBase properties) {
    if (properties.waitTime) co_await engine::WaitForSeconds(DrawDelay(properties));
    TweenAlpha(rend, properties.endOpacity, properties.effectTime).SetEase(properties.easeMode);
    co_await engine::WaitForSeconds(properties.effectTime);
}

// ---- idle sequences ----

engine::Sequence Effects::GetSlideIdleSequence(engine::Transform& transform, const EffectPropertiesIdle& propertiesIdle,
                                               bool setId) {
    const PositionProperties& p = propertiesIdle.positionProperties;
    const float leg = LegTime(propertiesIdle, p.targetPositions.size());
    engine::Sequence sequence = engine::Sequence::Create();
    for (const glm::vec2& target : p.targetPositions)
        sequence.Append(engine::TweenPosition(transform, Flat(target), leg).SetEase(propertiesIdle.easeMode));
    // Ending on startPosition hides the jump when the loop restarts, provided the object stood
    // there when the loop first played.
    sequence.Append(engine::TweenPosition(transform, Flat(p.startPosition), leg).SetEase(propertiesIdle.easeMode));
    return FinishIdle(sequence, setId, PrefsNames::tweenSlide);
}

engine::Sequence Effects::GetResizeIdleSequence(engine::Transform& transform,
                                                const EffectPropertiesIdle& propertiesIdle, bool setId) {
    const ResizeProperties& p = propertiesIdle.resizeProperties;
    const float leg = LegTime(propertiesIdle, p.targetScales.size());
    engine::Sequence sequence = engine::Sequence::Create();
    for (const glm::vec2& target : p.targetScales)
        sequence.Append(
            engine::TweenLocalScale(transform, FlatScale(transform, target), leg).SetEase(propertiesIdle.easeMode));
    sequence.Append(
        engine::TweenLocalScale(transform, FlatScale(transform, p.startScale), leg).SetEase(propertiesIdle.easeMode));
    return FinishIdle(sequence, setId, PrefsNames::tweenResize);
}

engine::Sequence Effects::GetRotateIdleSequence(engine::Transform& transform,
                                                const EffectPropertiesIdle& propertiesIdle, bool setId) {
    const RotationProperties& p = propertiesIdle.rotationProperties;
    engine::Sequence sequence = engine::Sequence::Create();
    if (propertiesIdle.backAndForth) {
        const float leg = LegTime(propertiesIdle, p.targetRotations.size());
        for (const glm::vec3& target : p.targetRotations)
            sequence.Append(engine::TweenEulerAngles(transform, target, leg, engine::RotateMode::ShortestTurn)
                                .SetEase(propertiesIdle.easeMode));
        sequence.Append(engine::TweenEulerAngles(transform, p.startRotation, leg, engine::RotateMode::ShortestTurn)
                            .SetEase(propertiesIdle.easeMode));
    } else {
        // One whole turn about z per cycle, from where the object stands now.
        glm::vec3 end = transform.eulerAngles();
        // Standing at z 30, the object turns to 390, or to -330 when inverted. Either end looks
        // the same as the start, so the restart doesn't show, and FollowAngles is needed because
        // the shortest turn between them would be none.
        end.z += propertiesIdle.inverseRotation ? -360.f : 360.f;
        sequence.Append(
            engine::TweenEulerAngles(transform, end, propertiesIdle.effectTime, engine::RotateMode::FollowAngles)
                .SetEase(propertiesIdle.easeMode));
    }
    return FinishIdle(sequence, setId, PrefsNames::tweenRotate);
}

engine::Sequence Effects::GetFadeIdleSequence(engine::RendererComponent& rend,
                                              const EffectPropertiesIdle& propertiesIdle, bool setId) {
    const OpacityProperties& p = propertiesIdle.opacityProperties;
    const float leg = LegTime(propertiesIdle, p.targetOpacities.size());
    engine::Sequence sequence = engine::Sequence::Create();
    // Each outward leg has its own ease; only the way back uses easeMode.
    for (const PairFE& target : p.targetOpacities)
        sequence.Append(TweenAlpha(rend, target.targetOpacity, leg).SetEase(target.targetEase));
    sequence.Append(TweenAlpha(rend, p.startOpacity, leg).SetEase(propertiesIdle.easeMode));
    return FinishIdle(sequence, setId, PrefsNames::tweenFade);
}

engine::Routine Effects::RunIdleEffect(engine::Sequence dts, EffectPropertiesIdle properties) {
    if (properties.waitTime) co_await engine::WaitForSeconds(DrawDelay(properties));
    dts.Play();
    // The loop never ends, so the routine waits for one cycle and finishes while the sequence
    // plays on.
    co_await engine::WaitForSeconds(properties.effectTime);
}
