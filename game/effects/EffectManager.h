#pragma once
// EffectManager: plays an object's start effects when its scene starts,
// moves on to its idle loops, and plays its end effects when asked. It also
// keeps the class-wide longest effect durations that the level flow waits
// for (the ball is held until the longest start effect is over; a level's
// end waits for the longest end effect).
//
// Who calls it: the engine (Awake: renderer and durations; Start: the start
// effects when this object takes part in the level's load, or the level was
// entered from the menu); the level flow (EndEffect at a reload or a level
// end, StartEffect again after a reload, ResetDurations after a level's end);
// the ball (StartEffect when it revives). It subscribes to no event.
//
// Idle loops are endless tween sequences this manager keeps in
// idleSequences; those of a manager with effectOnReload or effectOnLoad
// carry the PrefsNames identifiers, so the level flow can kill them by id.
// An end effect kills this manager's idle loops once its whole duration
// (both delay parts included) has passed; a loop of the same kind as the end
// effect (a fade loop under an end fade, and so on) stops at once, where it
// stands, so it never writes over the end effect. At a level's end a
// manager with idle loops and no end effects fades its renderers out
// (EndIdleWithLevel), so nothing is left hanging before the next scene. A
// manager that is destroyed (its scene unloaded) kills the loops it still
// has, playing or waiting to.
//
// Units: seconds of game time. The maxima are plain values shared by every
// manager, 0 at first and after ResetDurations, otherwise only growing.
// Main thread only.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SessionState.h"
#include "engine/render/RendererComponent.h"
#include "engine/tween/Sequence.h"
#include "game/effects/EffectProperties.h"

class EffectManager : public engine::Component {
    ZARNEL_COMPONENT(EffectManager)
public:
    // Plays its end effects at a reload and its start effects after it.
    bool effectOnReload = false;
    // Plays its start effects when the scene starts and its end effects when the level ends.
    bool effectOnLoad = true;
    bool playStartEffect = false;   // start effects when the scene starts, without effectOnLoad
    bool playEndEffect = false;     // end effects when the level ends, without effectOnLoad
    bool startIdleOnStart = false;  // idle loops start with the start effects, not after them
    std::vector<EffectPropertiesBase> startEffects;
    std::vector<EffectPropertiesIdle> idleEffects;
    std::vector<EffectPropertiesBase> endEffects;
    // The renderers fades drive; empty at creation: the object's own renderer.
    std::vector<engine::Ref<engine::RendererComponent>> rends;

    // Run time: idle loops started here and not yet killed.
    std::vector<engine::Sequence> idleSequences;
    // Run time: the longest MaxEffectDuration among this manager's start effects.
    float maxStartDuration = 0.f;

    // ---- the class-wide maxima (seconds) ----
    static float maxStartEffectDuration() { return *maxStartEffectDuration_; }
    static float maxIdleEffectDuration() { return *maxIdleEffectDuration_; }
    static float maxEndEffectDuration() { return *maxEndEffectDuration_; }
    static float maxReloadDuration() { return *maxReloadDuration_; }
    static void ResetDurations();

    // Folds this manager's lists into the maxima (and maxStartDuration).
    void SetupMaxDurations();
    // The start effects, then (after maxStartDuration unless startIdleOnStart)
    // the idle loops. The caller starts it.
    engine::Routine StartEffect();
    void IdleEffect();
    void EndEffect();
    // The level ends: a manager with idle loops but no end effects stops the
    // loops and fades its renderers out over `seconds`; any other does nothing.
    void EndIdleWithLevel(float seconds);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

protected:
    void SetupAwake();
    void Slide(const EffectPropertiesBase& properties, bool startEffect);
    void Rotate(const EffectPropertiesBase& properties, bool startEffect);
    void Resize(const EffectPropertiesBase& properties, bool startEffect);
    void Fade(const EffectPropertiesBase& properties, bool startEffect);
    void SlideIdle(const EffectPropertiesIdle& properties);
    void RotateIdle(const EffectPropertiesIdle& properties);
    void ResizeIdle(const EffectPropertiesIdle& properties);
    void FadeIdle(const EffectPropertiesIdle& properties);
    // Kills the idle loops present once waitTime seconds have passed.
    engine::Routine KillTweens(float waitTime);

private:
    // Identified idle loops for managers that take part in a load or reload.
    bool IdleSetsId() const { return effectOnReload || effectOnLoad; }
    void StartIdle(engine::Sequence sequence, const EffectPropertiesIdle& properties);
    // Kills, where they stand, the idle loops of `kind` (NONE: every one).
    void StopIdleLoops(Effect kind);

    struct IdleLoop {
        engine::Sequence sequence;
        Effect effect;
    };
    std::vector<IdleLoop> idleLoops_;  // the loops of idleSequences with their kinds

    inline static engine::SessionValue<float> maxStartEffectDuration_{0.f};
    inline static engine::SessionValue<float> maxIdleEffectDuration_{0.f};
    inline static engine::SessionValue<float> maxEndEffectDuration_{0.f};
    inline static engine::SessionValue<float> maxReloadDuration_{0.f};
};
