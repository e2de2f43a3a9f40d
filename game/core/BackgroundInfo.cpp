#include "game/core/BackgroundInfo.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/BetterPrefs.h"

ZARNEL_REGISTER(BackgroundInfo, "BackgroundInfo") {
    b.Field("effectColor", &BackgroundInfo::effectColor)
        .Field("effectSpeed", &BackgroundInfo::effectSpeed)
        .Field("effectSize", &BackgroundInfo::effectSize)
        .Field("effectSeed", &BackgroundInfo::effectSeed)
        .Field("overrideParticles", &BackgroundInfo::overrideParticles)
        .Field("startColorMin", &BackgroundInfo::startColorMin)
        .Field("startColorMax", &BackgroundInfo::startColorMax)
        .Field("speedMin", &BackgroundInfo::speedMin)
        .Field("speedMax", &BackgroundInfo::speedMax)
        .Field("emissionMin", &BackgroundInfo::emissionMin)
        .Field("emissionMax", &BackgroundInfo::emissionMax);
}

std::string ColorText(const engine::Color& c) {
    char text[96];
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

std::string BackgroundInfo::ToString() const {
    // Appended, not `"[" + ColorText(...)`: GCC 12 in Release warns of a
    // memcpy bound over the largest object (-Wstringop-overflow) in the
    // inlined insert() of that operator+, on a length that never occurs
    // (GCC bug 105651).
    std::string text = "[";
    text += ColorText(effectColor);
    text += ",";
    text += engine::FormatFloat(effectSpeed);
    text += ",";
    text += engine::FormatFloat(effectSize);
    text += ",";
    text += engine::FormatFloat(effectSeed);
    text += "]";
    return text;
}

namespace BackgroundStore {

engine::Color ReadColor(std::string_view key, const engine::Color& defaultValue) {
    if (!engine::SettingsStore::Get().HasKey(key)) return defaultValue;
    // The colour form is a Float array [r, g, b, a]; reading the array
    // itself tells a damaged text (no four floats) from a stored black.
    const std::vector<float> v = Tolvane::Utils::BetterPrefs::GetFloatArray(key);
    if (v.size() < 4) return defaultValue;
    for (std::size_t i = 0; i < 4; ++i)
        if (!std::isfinite(v[i])) return defaultValue;
    return {v[0], v[1], v[2], v[3]};
}

float ReadPositive(std::string_view key, float defaultValue) {
    const float v = engine::SettingsStore::Get().GetFloat(key, defaultValue);
    return std::isfinite(v) && v > 0.f ? v : defaultValue;
}

float ReadNonNegative(std::string_view key, float defaultValue) {
    const float v = engine::SettingsStore::Get().GetFloat(key, defaultValue);
    return std::isfinite(v) && v >= 0.f ? v : defaultValue;
}

}  // namespace BackgroundStore
