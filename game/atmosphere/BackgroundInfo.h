#pragma once
// BackgroundInfo: a level's background parameters, a settings asset shared by
// reference (content/settings/*.json, {"type": "BackgroundInfo", "fields": {…}}).
//
// Units: effectSpeed is the shader's animation rate, effectSize its pattern
// scale, effectSeed picks the pattern; particle speeds are world units per
// second and emissions particles per second. Colours are linear RGBA 0..1.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"

struct BackgroundInfo {
    ZARNEL_RECORD(BackgroundInfo)
public:
    engine::Color effectColor = engine::Color::White();
    float effectSpeed = 0.2f;
    float effectSize = 9.f;
    float effectSeed = 2.f;
    bool overrideParticles = false;
    engine::Color startColorMin{1.f, 1.f, 1.f, 80.f / 255.f};
    engine::Color startColorMax{1.f, 1.f, 1.f, 220.f / 255.f};
    float speedMin = 0.f;
    float speedMax = 0.1f;
    float emissionMin = 4.f;
    float emissionMax = 5.f;

    // "[RGBA(r, g, b, a),speed,size,seed]" — the particle fields are left out.
    std::string ToString() const;
};

// The engine's text form of a colour: "RGBA(1.000, 0.500, 0.000, 1.000)".
std::string ColorText(const engine::Color& c);
