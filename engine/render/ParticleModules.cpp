/*
 * Registers the particle settings under their authored names and reads the two range types from
 * JSON. The records list plain fields; a field that holds a range goes through the MinMaxFloat or
 * MinMaxColor codec here, which picks the form by the JSON value's type. A short form replaces the
 * whole range, mode included, while the object form changes the keys it names and leaves the rest
 * as they were.
 */
#include "engine/render/ParticleModules.h"

namespace engine {

// The registration checks no ranges. ParticleSystem limits several of these values where it uses
// them: a duration below 0.05 counts as 0.05, and a negative startDelay as 0.
ZARNEL_REGISTER(ParticleMainModule, "ParticleMainModule") {
    b.Field("duration", &ParticleMainModule::duration)
        .Field("looping", &ParticleMainModule::looping)
        .Field("startDelay", &ParticleMainModule::startDelay)
        .Field("startLifetime", &ParticleMainModule::startLifetime)
        .Field("startSpeed", &ParticleMainModule::startSpeed)
        .Field("startSize", &ParticleMainModule::startSize)
        .Field("startColor", &ParticleMainModule::startColor)
        .Field("gravityModifier", &ParticleMainModule::gravityModifier)
        .Field("simulationSpeed", &ParticleMainModule::simulationSpeed)
        .Field("simulationSpace", &ParticleMainModule::simulationSpace)
        .Field("playOnAwake", &ParticleMainModule::playOnAwake)
        .Field("maxParticles", &ParticleMainModule::maxParticles);
}

// The emission module holds a list of these, and ParticleSystem walks through it for every span of
// time it emits over.
ZARNEL_REGISTER(ParticleBurst, "ParticleBurst") {
    b.Field("time", &ParticleBurst::time)
        .Field("minCount", &ParticleBurst::minCount)
        .Field("maxCount", &ParticleBurst::maxCount)
        .Field("cycleCount", &ParticleBurst::cycleCount)
        .Field("repeatInterval", &ParticleBurst::repeatInterval)
        .Field("probability", &ParticleBurst::probability);
}

ZARNEL_REGISTER(ParticleEmissionModule, "ParticleEmissionModule") {
    b.Field("enabled", &ParticleEmissionModule::enabled)
        .Field("rateOverTime", &ParticleEmissionModule::rateOverTime)
        .Field("bursts", &ParticleEmissionModule::bursts);
}

ZARNEL_REGISTER(ParticleShapeModule, "ParticleShapeModule") {
    b.Field("enabled", &ParticleShapeModule::enabled)
        .Field("shapeType", &ParticleShapeModule::shapeType)
        .Field("position", &ParticleShapeModule::position)
        .Field("scale", &ParticleShapeModule::scale)
        .Field("radius", &ParticleShapeModule::radius)
        .Field("radiusThickness", &ParticleShapeModule::radiusThickness)
        .Field("direction", &ParticleShapeModule::direction)
        .Field("randomDirectionAmount", &ParticleShapeModule::randomDirectionAmount);
}

ZARNEL_REGISTER(ParticleColorOverLifetimeModule, "ParticleColorOverLifetimeModule") {
    b.Field("enabled", &ParticleColorOverLifetimeModule::enabled)
        .Field("color", &ParticleColorOverLifetimeModule::color);
}

ZARNEL_REGISTER(ParticleSizeOverLifetimeModule, "ParticleSizeOverLifetimeModule") {
    b.Field("enabled", &ParticleSizeOverLifetimeModule::enabled).Field("size", &ParticleSizeOverLifetimeModule::size);
}

// Tries the forms from shortest to longest. The number 3 gives Constant mode with both ends 3; [2,
// 5] gives TwoConstants.
void FieldCodec<MinMaxFloat>::Read(MinMaxFloat& out, const json& v, LoadContext& ctx) {
    if (v.is_number()) {
        out = MinMaxFloat(ToFloat(v, ctx));
        return;
    }
    if (v.is_array()) {
        // The ends are kept in the order written, so [5, 2] is accepted and Evaluate then runs
        // from 5 down towards 2.
        if (v.size() != 2 || !v[0].is_number() || !v[1].is_number()) WrongType(ctx, v, "a range [min, max]");
        out = MinMaxFloat(ToFloat(v[0], ctx), ToFloat(v[1], ctx));
        return;
    }
    if (!v.is_object())
        WrongType(ctx, v, "a number, a range [min, max] or {\"mode\", \"constantMin\", \"constantMax\"}");
    // Keys that are absent keep what `out` held before. On a range of constant 5, {"mode":
    // "TwoConstants", "constantMin": 2} gives 2 to 5. Setting constantMin without a mode leaves
    // Constant mode in force, where Evaluate ignores it. "constant" and "constantMax" write the
    // same member, so if both appear the one visited last wins.
    for (auto it = v.begin(); it != v.end(); ++it) {
        LoadContext::FieldScope scope(ctx, it.key());
        if (it.key() == "mode")
            FieldCodec<MinMaxMode>::Read(out.mode, it.value(), ctx);
        else if (it.key() == "constantMin")
            FieldCodec<float>::Read(out.constantMin, it.value(), ctx);
        else if (it.key() == "constantMax" || it.key() == "constant")
            FieldCodec<float>::Read(out.constantMax, it.value(), ctx);
        else
            ctx.Fail("unknown key of a range (expected mode, constantMin, constantMax)");
    }
}

// Works like the MinMaxFloat codec, but an array alone does not settle the form, since a single
// colour may be an array too. The pair must therefore be tested before the single colour.
void FieldCodec<MinMaxColor>::Read(MinMaxColor& out, const json& v, LoadContext& ctx) {
    // A pair of colours is an array whose first element is itself a colour
    // (an array or a "#hex" string); a single colour's array holds numbers.
    if (v.is_array() && v.size() == 2 && (v[0].is_array() || v[0].is_string())) {
        // Both colours are read into locals, and `out` is assigned only once the two reads are
        // done. The inner blocks end the scope of "[0]" before that of "[1]" begins.
        Color a, b;
        {
            LoadContext::FieldScope scope(ctx, "[0]");
            FieldCodec<Color>::Read(a, v[0], ctx);
        }
        {
            LoadContext::FieldScope scope(ctx, "[1]");
            FieldCodec<Color>::Read(b, v[1], ctx);
        }
        out = MinMaxColor(a, b);
        return;
    }
    // An array that is not a pair lands here, so its length and contents are left to the Color
    // codec.
    if (v.is_array() || v.is_string()) {
        Color c;
        FieldCodec<Color>::Read(c, v, ctx);
        out = MinMaxColor(c);
        return;
    }
    if (!v.is_object())
        WrongType(ctx, v, "a colour, a pair [colorMin, colorMax] or {\"mode\", \"colorMin\", \"colorMax\"}");
    // As with number ranges, absent keys keep their earlier values, and "color" is another name
    // for "colorMax", the end that Color mode uses.
    for (auto it = v.begin(); it != v.end(); ++it) {
        LoadContext::FieldScope scope(ctx, it.key());
        if (it.key() == "mode")
            FieldCodec<MinMaxColorMode>::Read(out.mode, it.value(), ctx);
        else if (it.key() == "colorMin")
            FieldCodec<Color>::Read(out.colorMin, it.value(), ctx);
        else if (it.key() == "colorMax" || it.key() == "color")
            FieldCodec<Color>::Read(out.colorMax, it.value(), ctx);
        else
            ctx.Fail("unknown key of a colour range (expected mode, colorMin, colorMax)");
    }
}

}  // namespace engine
