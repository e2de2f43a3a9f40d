#pragma once
// The settings of a ParticleSystem, grouped the way authors think of them:
// main (timing and start values), emission (rate and bursts), shape (where
// particles are born and which way they go), colour and size over lifetime.
//
// Units: seconds of game time, world units, world units per second.
// Ranges (MinMaxFloat, MinMaxColor) are either one constant or "random
// between two"; the game sets both ends and leaves the mode as authored.
// Authored forms: a number or colour (constant), a pair [min, max] (random
// between), or an object {"mode": …, "constantMin": …, "constantMax": …} /
// {"mode": …, "colorMin": …, "colorMax": …}.
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/render/Gradient.h"

namespace engine {

enum class MinMaxMode { Constant, TwoConstants };
enum class MinMaxColorMode { Color, TwoColors };
enum class SimulationSpace { Local, World };
enum class ParticleShapeType { Box, Circle, Point };

struct MinMaxFloat {
    MinMaxMode mode = MinMaxMode::Constant;
    float constantMin = 0.f;
    float constantMax = 0.f;  // the constant in Constant mode

    MinMaxFloat() = default;
    MinMaxFloat(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxFloat(float min, float max) : mode(MinMaxMode::TwoConstants), constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    // `random01` is a uniform draw in [0, 1).
    float Evaluate(float random01) const {
        return mode == MinMaxMode::Constant ? constantMax : constantMin + (constantMax - constantMin) * random01;
    }
};

struct MinMaxColor {
    MinMaxColorMode mode = MinMaxColorMode::Color;
    Color colorMin = Color::White();
    Color colorMax = Color::White();  // the colour in Color mode

    MinMaxColor() = default;
    MinMaxColor(const Color& c) : colorMin(c), colorMax(c) {}
    MinMaxColor(const Color& min, const Color& max) : mode(MinMaxColorMode::TwoColors), colorMin(min), colorMax(max) {}
    Color color() const { return colorMax; }
    Color Evaluate(float random01) const {
        return mode == MinMaxColorMode::Color ? colorMax : Color::Lerp(colorMin, colorMax, random01);
    }
};

struct ParticleMainModule {
    ZARNEL_RECORD(ParticleMainModule)
public:
    float duration = 5.f;
    bool looping = true;
    float startDelay = 0.f;
    MinMaxFloat startLifetime{5.f};
    MinMaxFloat startSpeed{5.f};
    MinMaxFloat startSize{1.f};
    MinMaxColor startColor;
    float gravityModifier = 0.f;  // × 9.81 world units/s² downwards
    float simulationSpeed = 1.f;
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool playOnAwake = true;
    int maxParticles = 1000;
};

struct ParticleBurst {
    ZARNEL_RECORD(ParticleBurst)
public:
    float time = 0.f;  // seconds into each cycle of `duration`
    int minCount = 30;
    int maxCount = 30;
    int cycleCount = 1;
    float repeatInterval = 0.01f;
    float probability = 1.f;
};

struct ParticleEmissionModule {
    ZARNEL_RECORD(ParticleEmissionModule)
public:
    bool enabled = true;
    MinMaxFloat rateOverTime{10.f};  // particles per second
    std::vector<ParticleBurst> bursts;
};

struct ParticleShapeModule {
    ZARNEL_RECORD(ParticleShapeModule)
public:
    bool enabled = true;
    // Box: anywhere inside `scale` (a flat box when scale.z is 0), moving
    // along `direction`. Circle: inside a circle of `radius` (× scale) in the
    // xy plane, moving outwards. Point: at the centre, moving along `direction`.
    ParticleShapeType shapeType = ParticleShapeType::Box;
    glm::vec3 position{0.f};
    glm::vec3 scale{1.f};
    float radius = 1.f;
    // 0: only at the rim, 1: anywhere inside (Circle).
    float radiusThickness = 1.f;
    glm::vec3 direction{0.f, 0.f, 1.f};
    // 0 keeps the shape's direction; 1 a random direction in the xy plane.
    float randomDirectionAmount = 0.f;
};

struct ParticleColorOverLifetimeModule {
    ZARNEL_RECORD(ParticleColorOverLifetimeModule)
public:
    bool enabled = false;
    Gradient color;
};

struct ParticleSizeOverLifetimeModule {
    ZARNEL_RECORD(ParticleSizeOverLifetimeModule)
public:
    bool enabled = false;
    Curve size;  // multiplies the start size, by age 0..1
};

template <>
struct FieldCodec<MinMaxFloat> {
    static std::string Name() { return "MinMaxFloat"; }
    static void Read(MinMaxFloat& out, const json& v, LoadContext& ctx);
    static void Copy(const MinMaxFloat& s, MinMaxFloat& d, CloneContext&) { d = s; }
};

template <>
struct FieldCodec<MinMaxColor> {
    static std::string Name() { return "MinMaxColor"; }
    static void Read(MinMaxColor& out, const json& v, LoadContext& ctx);
    static void Copy(const MinMaxColor& s, MinMaxColor& d, CloneContext&) { d = s; }
};

}  // namespace engine

ZARNEL_ENUM(engine::MinMaxMode, {"Constant", engine::MinMaxMode::Constant},
            {"TwoConstants", engine::MinMaxMode::TwoConstants});
ZARNEL_ENUM(engine::MinMaxColorMode, {"Color", engine::MinMaxColorMode::Color},
            {"TwoColors", engine::MinMaxColorMode::TwoColors});
ZARNEL_ENUM(engine::SimulationSpace, {"Local", engine::SimulationSpace::Local},
            {"World", engine::SimulationSpace::World});
ZARNEL_ENUM(engine::ParticleShapeType, {"Box", engine::ParticleShapeType::Box},
            {"Circle", engine::ParticleShapeType::Circle}, {"Point", engine::ParticleShapeType::Point});
