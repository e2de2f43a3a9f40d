#pragma once
// BackgroundInfo: a level's background parameters, a settings asset shared by
// reference (content/settings/*.json, {"type": "BackgroundInfo", "fields": {…}}).
//
// Units: effectSpeed is the shader's animation rate, effectSize its pattern
// scale, effectSeed picks the pattern; particle speeds are world units per
// second and emissions particles per second. Colours are linear RGBA 0..1.
#include <string>
#include <string_view>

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

// Reads of the background's and the particles' values in the settings store.
// The store lives in a file on the player's machine: a value that is not a
// number, infinite, or outside what its use needs (a damaged or hand-edited
// file) reads as the caller's default, as an absent key does — a NaN size
// would blank the screen and a negative rate would stall the particles.
namespace BackgroundStore {

// A colour in the typed preference store's colour form. Text that does not
// decode to four finite channels is damage, not transparent black.
engine::Color ReadColor(std::string_view key, const engine::Color& defaultValue);
// The shader's speed, size and seed: above 0 (updates never store less).
float ReadPositive(std::string_view key, float defaultValue);
// Particle start speeds and emission rates: 0 is a still or silent system.
float ReadNonNegative(std::string_view key, float defaultValue);

}  // namespace BackgroundStore
