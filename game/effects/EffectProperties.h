#pragma once
// The effect records: what one start, idle or end effect of a level object
// does. Authored by field name in level scenes (on an EffectManager) and in
// the level settings asset (the walls' effects).
//
//   EffectProperties       the fields every effect has (abstract)
//   EffectPropertiesBase   one start or end effect (a one-shot tween)
//   EffectPropertiesIdle   one idle loop, with the nested record its kind reads
//
// Units: times in seconds of game time; positions world units; rotations
// Euler degrees (z-x-y, as Transform); opacities 0..1.
//
// Copies: a plain C++ copy keeps every field (lists, vectors and the engine
// copy records by value). The copy a level hands a wall is made with
// CopyOf(): it takes the timing fields but not the ease (always InOutQuad),
// and an idle copy has backAndForth and inverseRotation cleared and shares
// its target lists with the source (SharedList). Records authored directly
// on an object keep every field.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"
#include "engine/tween/Ease.h"
#include "game/core/GameTypes.h"
#include "game/effects/SharedList.h"

struct EffectProperties {
    ZARNEL_RECORD(EffectProperties)
public:
    Effect effect = Effect::NONE;
    engine::Ease easeMode = engine::Ease::InOutQuad;
    // One-shot: the tween's length. Idle: one whole cycle, every leg included.
    float effectTime = 0.f;
    bool waitTime = false;  // a delay comes before the effect
    float fixedWaitTime = 0.f;
    float randomWaitTime = 0.f;  // upper bound of the random part of the delay

    // The longest the effect can take from its start: effectTime plus, when
    // waitTime is set, the whole possible delay.
    float MaxEffectDuration() const;

protected:
    // Only the two concrete records are made.
    EffectProperties() = default;
    // The level-to-wall copy: the timing fields, never the ease.
    static void CopyBaseFields(const EffectProperties& source, EffectProperties& copy);
};

struct EffectPropertiesBase : EffectProperties {
    ZARNEL_RECORD(EffectPropertiesBase)
public:
    glm::vec2 startScale{1.f, 1.f};     // local scale set before a start resize
    glm::vec2 endScale{1.f, 1.f};       // local scale the resize tweens to
    glm::vec2 startPosition{0.f, 0.f};  // world position set before a start slide
    glm::vec2 endPosition{0.f, 0.f};    // world position the slide tweens to
    float startOpacity = 1.f;           // alpha set before a start fade
    float endOpacity = 1.f;             // alpha the fade tweens to
    glm::vec3 startRotation{0.f};       // world Euler angles set before a start rotation
    glm::vec3 endRotation{0.f};         // world Euler angles the rotation tweens to

    EffectPropertiesBase() = default;
    // The copy a level hands a wall: timing and all eight values, ease InOutQuad.
    static EffectPropertiesBase CopyOf(const EffectPropertiesBase& properties);
};

struct PairFE {
    ZARNEL_RECORD(PairFE)
public:
    float targetOpacity = 1.f;
    engine::Ease targetEase = engine::Ease::InOutQuad;
};

struct ResizeProperties {
    ZARNEL_RECORD(ResizeProperties)
public:
    glm::vec2 startScale{1.f, 1.f};
    SharedList<glm::vec2> targetScales;
};

struct PositionProperties {
    ZARNEL_RECORD(PositionProperties)
public:
    glm::vec2 startPosition{0.f, 0.f};  // world units
    SharedList<glm::vec2> targetPositions;
};

struct OpacityProperties {
    ZARNEL_RECORD(OpacityProperties)
public:
    float startOpacity = 1.f;
    SharedList<PairFE> targetOpacities;
};

struct RotationProperties {
    ZARNEL_RECORD(RotationProperties)
public:
    glm::vec3 startRotation{0.f};  // degrees
    SharedList<glm::vec3> targetRotations;
};

struct EffectPropertiesIdle : EffectProperties {
    ZARNEL_RECORD(EffectPropertiesIdle)
public:
    // Only the record matching `effect` is read.
    ResizeProperties resizeProperties;
    PositionProperties positionProperties;
    OpacityProperties opacityProperties;
    // ROTATE: visit targetRotations and come back (true) or spin whole turns (false).
    bool backAndForth = false;
    // ROTATE spin: turn towards negative z.
    bool inverseRotation = false;
    RotationProperties rotationProperties;

    EffectPropertiesIdle() = default;
    // The copy a level hands a wall: timing, ease InOutQuad, the four nested
    // records sharing the source's target lists, and a forward spin
    // (backAndForth and inverseRotation false).
    static EffectPropertiesIdle CopyOf(const EffectPropertiesIdle& properties);
};
