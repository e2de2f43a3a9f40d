/*
 * Binds each field of the background settings to the name that content files use for it, and
 * builds the text forms of a colour and of a whole background.
 */
#include "game/atmosphere/BackgroundInfo.h"

#include <cstdio>

#include "engine/core/Log.h"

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
    // snprintf cuts text beyond 95 characters rather than overrun the buffer. Three decimals round
    // the value: an alpha of 80/255 prints as 0.314.
    std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a);
    return text;
}

std::string BackgroundInfo::ToString() const {
    return "[" + ColorText(effectColor) + "," + engine::FormatFloat(effectSpeed) + "," +
           engine::FormatFloat(effectSize) + "," + engine::FormatFloat(effectSeed) + "]";
}
