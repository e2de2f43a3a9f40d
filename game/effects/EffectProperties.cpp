/*
 * Binds the effect records to the field names used in authored content and makes the level-to-wall
 * copies. The level controller calls CopyOf for each wall, and CopyOf hands the shared part to
 * CopyBaseFields before it copies the values of its own type. Copies are written out field by
 * field, so a new member has to be added both to its registration and to the matching copy
 * function, or it keeps its default there.
 */
#include "game/effects/EffectProperties.h"

ZARNEL_REGISTER(EffectProperties, "EffectProperties") {
    b.Field("effect", &EffectProperties::effect)
        .Field("easeMode", &EffectProperties::easeMode)
        .Field("effectTime", &EffectProperties::effectTime)
        .Field("waitTime", &EffectProperties::waitTime)
        .Field("fixedWaitTime", &EffectProperties::fixedWaitTime)
        .Field("randomWaitTime", &EffectProperties::randomWaitTime);
}

ZARNEL_REGISTER(EffectPropertiesBase, "EffectPropertiesBase") {
    // Base brings in the fields registered for EffectProperties, so only the eight start and end
    // values are listed.
    b.Base<EffectProperties>()
        .Field("startScale", &EffectPropertiesBase::startScale)
        .Field("endScale", &EffectPropertiesBase::endScale)
        .Field("startPosition", &EffectPropertiesBase::startPosition)
        .Field("endPosition", &EffectPropertiesBase::endPosition)
        .Field("startOpacity", &EffectPropertiesBase::startOpacity)
        .Field("endOpacity", &EffectPropertiesBase::endOpacity)
        .Field("startRotation", &EffectPropertiesBase::startRotation)
        .Field("endRotation", &EffectPropertiesBase::endRotation);
}

// PairFE needs a registration of its own because targetOpacities is a list of these records.
ZARNEL_REGISTER(PairFE, "PairFE") {
    b.Field("targetOpacity", &PairFE::targetOpacity).Field("targetEase", &PairFE::targetEase);
}

ZARNEL_REGISTER(ResizeProperties, "ResizeProperties") {
    b.Field("startScale", &ResizeProperties::startScale).Field("targetScales", &ResizeProperties::targetScales);
}

ZARNEL_REGISTER(PositionProperties, "PositionProperties") {
    b.Field("startPosition", &PositionProperties::startPosition)
        .Field("targetPositions", &PositionProperties::targetPositions);
}

ZARNEL_REGISTER(OpacityProperties, "OpacityProperties") {
    b.Field("startOpacity", &OpacityProperties::startOpacity)
        .Field("targetOpacities", &OpacityProperties::targetOpacities);
}

ZARNEL_REGISTER(RotationProperties, "RotationProperties") {
    b.Field("startRotation", &RotationProperties::startRotation)
        .Field("targetRotations", &RotationProperties::targetRotations);
}

ZARNEL_REGISTER(EffectPropertiesIdle, "EffectPropertiesIdle") {
    b.Base<EffectProperties>()
        .Field("resizeProperties", &EffectPropertiesIdle::resizeProperties)
        .Field("positionProperties", &EffectPropertiesIdle::positionProperties)
        .Field("opacityProperties", &EffectPropertiesIdle::opacityProperties)
        .Field("backAndForth", &EffectPropertiesIdle::backAndForth)
        .Field("inverseRotation", &EffectPropertiesIdle::inverseRotation)
        .Field("rotationProperties", &EffectPropertiesIdle::rotationProperties);
}

// With effectTime 2, fixedWaitTime 0.5 and randomWaitTime 1 this gives 3.5 while waitTime is set
// and 2 when it is not. The whole random part is counted, so a delay drawn later cannot exceed it.
float EffectProperties::MaxEffectDuration() const {
    return effectTime + (waitTime ? fixedWaitTime + randomWaitTime : 0.f);
}

// Touches the base part only, so both CopyOf functions can use it and add their own fields
// afterwards.
void EffectProperties::CopyBaseFields(const EffectProperties& source, EffectProperties& copy) {
    copy.effect = source.effect;
    copy.effectTime = source.effectTime;
    copy.waitTime = source.waitTime;
    copy.fixedWaitTime = source.fixedWaitTime;
    copy.randomWaitTime = source.randomWaitTime;
    // Walls always ease in and out, whatever the level settings say.
    copy.easeMode = engine::Ease::InOutQuad;
}

EffectPropertiesBase EffectPropertiesBase::CopyOf(const EffectPropertiesBase& properties) {
    EffectPropertiesBase copy;
    CopyBaseFields(properties, copy);
    copy.startScale = properties.startScale;
    copy.endScale = properties.endScale;
    copy.startPosition = properties.startPosition;
    copy.endPosition = properties.endPosition;
    copy.startOpacity = properties.startOpacity;
    copy.endOpacity = properties.endOpacity;
    copy.startRotation = properties.startRotation;
    copy.endRotation = properties.endRotation;
    return copy;
}

// Because the target lists are shared, a target added to the level's list also changes the leg
// count of a sequence built later from this copy. With backAndForth false, GetRotateIdleSequence
// does not read rotationProperties at all.
EffectPropertiesIdle EffectPropertiesIdle::CopyOf(const EffectPropertiesIdle& properties) {
    EffectPropertiesIdle copy;
    CopyBaseFields(properties, copy);
    // The nested records copy by value; their target lists stay the source's.
    copy.resizeProperties = properties.resizeProperties;
    copy.positionProperties = properties.positionProperties;
    copy.opacityProperties = properties.opacityProperties;
    copy.rotationProperties = properties.rotationProperties;
    // A wall's rotation always spins forward.
    copy.backAndForth = false;
    copy.inverseRotation = false;
    return copy;
}
