// The effect records: their longest duration, the level-to-wall copies, and
// reading them from content by field name.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/content/ContentError.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "engine/core/CloneContext.h"
#include "game/effects/EffectProperties.h"
#include "game/level/LevelBasicSettings.h"

namespace {

using engine::Ease;
using nlohmann::json;

// Each row sets the delay flag, the effect time and both waits, then compares the sum. The random
// wait counts at its full value, since the result is an upper bound: with the flag on, 1 + 2 + 3
// gives 6, and with it off the same numbers give 1.
TEST(EffectProperties, MaxEffectDurationCountsTheDelayOnlyWhenThereIsOne) {
    struct Case {
        bool waitTime;
        // The rows below fill these members by position, and all four are floats, so reordering
        // them would still compile but shift the meaning of each column.
        float effectTime, fixedWait, randomWait, expected;
    };
    // The first two rows differ only in the flag, so the change from 1 to 6 can come from nothing
    // else. The last two put zero in the waits or in the effect time, to show that each part adds
    // up without the other.
    const Case cases[] = {
        {false, 1.f, 2.f, 3.f, 1.f},
        {true, 1.f, 2.f, 3.f, 6.f},
        {true, 0.5f, 0.f, 0.f, 0.5f},
        {true, 0.f, 0.25f, 0.f, 0.25f},
    };
    for (const Case& c : cases) {
        EffectPropertiesBase p;
        p.waitTime = c.waitTime;
        p.effectTime = c.effectTime;
        p.fixedWaitTime = c.fixedWait;
        p.randomWaitTime = c.randomWait;
        EXPECT_FLOAT_EQ(p.MaxEffectDuration(), c.expected)
            << "waitTime " << c.waitTime << " effectTime " << c.effectTime;
    }
}

// Start and end values differ for every pair, so a copy that swapped the two or left one at its
// default would be caught.
TEST(EffectProperties, WallCopyOfAStartOrEndEffectTakesEverythingButTheEase) {
    EffectPropertiesBase source;
    source.effect = Effect::FADE;
    // This must differ from InOutQuad, the ease expected on the copy; otherwise a copy that
    // carried the ease over would pass as well.
    source.easeMode = Ease::OutBounce;
    source.effectTime = 1.5f;
    source.waitTime = true;
    source.fixedWaitTime = 0.25f;
    source.randomWaitTime = 0.75f;
    source.startScale = {2.f, 3.f};
    source.endScale = {4.f, 5.f};
    source.startPosition = {-1.f, 1.f};
    source.endPosition = {6.f, 7.f};
    source.startOpacity = 0.1f;
    source.endOpacity = 0.9f;
    source.startRotation = {1.f, 2.f, 3.f};
    // 370 degrees lies beyond a full turn. The copy must keep it as written, because wrapping it
    // to 10 would change how far an effect turns.
    source.endRotation = {4.f, 5.f, 370.f};

    const EffectPropertiesBase copy = EffectPropertiesBase::CopyOf(source);
    EXPECT_EQ(copy.easeMode, Ease::InOutQuad);
    EXPECT_EQ(copy.effect, Effect::FADE);
    // Exact comparison is right for these floats: copying does no arithmetic, so the value must
    // match the same literal bit for bit.
    EXPECT_EQ(copy.effectTime, 1.5f);
    EXPECT_TRUE(copy.waitTime);
    EXPECT_EQ(copy.fixedWaitTime, 0.25f);
    EXPECT_EQ(copy.randomWaitTime, 0.75f);
    EXPECT_EQ(copy.startScale, source.startScale);
    EXPECT_EQ(copy.endScale, source.endScale);
    EXPECT_EQ(copy.startPosition, source.startPosition);
    EXPECT_EQ(copy.endPosition, source.endPosition);
    EXPECT_EQ(copy.startOpacity, 0.1f);
    EXPECT_EQ(copy.endOpacity, 0.9f);
    EXPECT_EQ(copy.startRotation, source.startRotation);
    EXPECT_EQ(copy.endRotation, source.endRotation);

    // A plain C++ copy (a list growing, a record passed by value) keeps the
    // ease: only the wall copy drops it.
    const EffectPropertiesBase plain = source;
    EXPECT_EQ(plain.easeMode, Ease::OutBounce);
}

TEST(EffectProperties, WallCopyOfAnIdleEffectSpinsForwardAndSharesTheTargetLists) {
    // All four flag combinations are tried. The true cases show that the wall copy clears the
    // flags, and the false ones that it does not merely invert them.
    for (const bool backAndForth : {false, true}) {
        for (const bool inverse : {false, true}) {
            EffectPropertiesIdle source;
            source.effect = Effect::ROTATE;
            source.easeMode = Ease::Linear;
            source.effectTime = 2.f;
            source.backAndForth = backAndForth;
            source.inverseRotation = inverse;
            source.rotationProperties.startRotation = {0.f, 0.f, 15.f};
            source.rotationProperties.targetRotations.push_back({0.f, 0.f, 90.f});
            source.resizeProperties.startScale = {3.f, 4.f};

            const EffectPropertiesIdle copy = EffectPropertiesIdle::CopyOf(source);
            EXPECT_FALSE(copy.backAndForth);
            EXPECT_FALSE(copy.inverseRotation);
            EXPECT_EQ(copy.easeMode, Ease::InOutQuad);
            EXPECT_EQ(copy.effect, Effect::ROTATE);
            EXPECT_EQ(copy.effectTime, 2.f);
            EXPECT_EQ(copy.rotationProperties.startRotation, source.rotationProperties.startRotation);
            EXPECT_EQ(copy.resizeProperties.startScale, source.resizeProperties.startScale);

            // Same source, ordinary copy: both flags survive, so clearing them belongs to CopyOf
            // and not to the record's copy constructor.
            const EffectPropertiesIdle plain = source;
            EXPECT_EQ(plain.backAndForth, backAndForth);
            EXPECT_EQ(plain.inverseRotation, inverse);
        }
    }

    EffectPropertiesIdle source;
    // The copy is taken while all four lists are still empty, so every element found in it later
    // must have arrived through a shared list.
    const EffectPropertiesIdle copy = EffectPropertiesIdle::CopyOf(source);
    // The lists are the source's own objects: a change shows in the copy,
    // even one made to a list that was empty when the copy was taken.
    source.positionProperties.targetPositions.push_back({1.f, 2.f});
    source.resizeProperties.targetScales.push_back({2.f, 2.f});
    source.opacityProperties.targetOpacities.push_back({0.25f, Ease::OutBack});
    source.rotationProperties.targetRotations.push_back({0.f, 0.f, 45.f});
    // ASSERT ends the test here if the list is empty, so the next line never indexes a missing
    // element.
    ASSERT_EQ(copy.positionProperties.targetPositions.size(), 1u);
    EXPECT_EQ(copy.positionProperties.targetPositions[0], glm::vec2(1.f, 2.f));
    EXPECT_EQ(copy.resizeProperties.targetScales.size(), 1u);
    EXPECT_EQ(copy.opacityProperties.targetOpacities.size(), 1u);
    EXPECT_EQ(copy.rotationProperties.targetRotations.size(), 1u);
    // Values outside the lists are the copy's own.
    source.positionProperties.startPosition = {9.f, 9.f};
    EXPECT_EQ(copy.positionProperties.startPosition, glm::vec2(0.f, 0.f));
}

TEST(EffectProperties, ReadFromContentByFieldNameAndClonedWithListsOfTheirOwn) {
    // The second opacity pair leaves out its ease on purpose, so that the default can be checked
    // after reading.
    const json authored = json::parse(R"({
        "effect": "FADE", "easeMode": "Linear", "effectTime": 2, "waitTime": true,
        "fixedWaitTime": 0.5, "randomWaitTime": 0.25,
        "opacityProperties": {"startOpacity": 0.5,
                              "targetOpacities": [{"targetOpacity": 0.2, "targetEase": "OutBack"},
                                                  {"targetOpacity": 1}]},
        "backAndForth": true, "inverseRotation": true,
        "rotationProperties": {"startRotation": [0, 0, 30], "targetRotations": [[0, 0, 90]]}
    })");
    EffectPropertiesIdle p;
    engine::LoadContext ctx;
    engine::FieldCodec<EffectPropertiesIdle>::Read(p, authored, ctx);
    EXPECT_EQ(p.effect, Effect::FADE);
    EXPECT_EQ(p.easeMode, Ease::Linear);
    // The authored delay flag is on, so the duration is 2 + 0.5 + 0.25 = 2.75.
    EXPECT_FLOAT_EQ(p.MaxEffectDuration(), 2.75f);
    EXPECT_TRUE(p.backAndForth);
    EXPECT_TRUE(p.inverseRotation);
    EXPECT_FLOAT_EQ(p.opacityProperties.startOpacity, 0.5f);
    ASSERT_EQ(p.opacityProperties.targetOpacities.size(), 2u);
    EXPECT_FLOAT_EQ(p.opacityProperties.targetOpacities[0].targetOpacity, 0.2f);
    EXPECT_EQ(p.opacityProperties.targetOpacities[0].targetEase, Ease::OutBack);
    EXPECT_EQ(p.opacityProperties.targetOpacities[1].targetEase, Ease::InOutQuad) << "a pair's default ease";
    EXPECT_EQ(p.rotationProperties.targetRotations[0], glm::vec3(0.f, 0.f, 90.f));

    // A cloned object's records are its own: no list shared with the original.
    EffectPropertiesIdle clone;
    engine::CloneContext cloneCtx;
    // Unlike CopyOf, this copy duplicates the lists and keeps the flags as they are, so
    // backAndForth stays true in the clone.
    engine::FieldCodec<EffectPropertiesIdle>::Copy(p, clone, cloneCtx);
    EXPECT_FALSE(clone.opacityProperties.targetOpacities.SharesWith(p.opacityProperties.targetOpacities));
    EXPECT_EQ(clone.opacityProperties.targetOpacities.size(), 2u);
    EXPECT_TRUE(clone.backAndForth);

    // An unknown field name has to raise ContentError; if it were ignored, a typing slip in
    // content would quietly leave the default effect time in place.
    const json misspelt = json::parse(R"({"effectTme": 1})");
    EffectPropertiesBase b;
    EXPECT_THROW(engine::FieldCodec<EffectPropertiesBase>::Read(b, misspelt, ctx), engine::ContentError);
    // Here the field name is right but the value is not a known ease. A near miss of InOutQuad
    // must be rejected too, with no fallback to the default ease.
    const json badEase = json::parse(R"({"easeMode": "InOutQuadratic"})");
    EXPECT_THROW(engine::FieldCodec<EffectPropertiesBase>::Read(b, badEase, ctx), engine::ContentError);
}

// The three lists are read through the settings record, so this also covers effect records nested
// in arrays, with the idle kind holding a further record of its own.
TEST(EffectProperties, LevelSettingsAuthorTheWallEffectListsByName) {
    const json authored = json::parse(R"({
        "wallStartEffects": [{"effect": "SLIDE", "effectTime": 1, "startPosition": [0, -8]}],
        "wallIdleEffects": [{"effect": "RESIZE", "resizeProperties": {"targetScales": [[1.1, 1.1]]}}],
        "wallEndEffects": [{"effect": "FADE", "endOpacity": 0}, {"effect": "NONE"}]
    })");
    LevelBasicSettings settings;
    engine::LoadContext ctx;
    engine::FieldCodec<LevelBasicSettings>::Read(settings, authored, ctx);
    ASSERT_EQ(settings.wallStartEffects.size(), 1u);
    EXPECT_EQ(settings.wallStartEffects[0].effect, Effect::SLIDE);
    EXPECT_EQ(settings.wallStartEffects[0].startPosition, glm::vec2(0.f, -8.f));
    ASSERT_EQ(settings.wallIdleEffects.size(), 1u);
    EXPECT_EQ(settings.wallIdleEffects[0].resizeProperties.targetScales.size(), 1u);
    // An entry whose effect is NONE still takes a place in the list, so two authored entries give
    // a size of 2.
    ASSERT_EQ(settings.wallEndEffects.size(), 2u);
    EXPECT_EQ(settings.wallEndEffects[0].endOpacity, 0.f);
    // The content never mentions this field, so reading must leave untouched whatever it does not
    // name.
    EXPECT_FLOAT_EQ(settings.colorBrightness, 0.8f) << "the other settings keep their defaults";
}

}  // namespace
