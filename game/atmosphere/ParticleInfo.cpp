/*
 * Registers one particle entry's fields: its system and, for colour, speed and emission, a switch
 * paired with a settings key prefix.
 */
#include "game/atmosphere/ParticleInfo.h"

ZARNEL_REGISTER(ParticleInfo, "ParticleInfo") {
    b.Field("particleS", &ParticleInfo::particleS)
        .Field("updateColors", &ParticleInfo::updateColors)
        .Field("colorKey", &ParticleInfo::colorKey)
        .Field("updateSpeed", &ParticleInfo::updateSpeed)
        .Field("speedKey", &ParticleInfo::speedKey)
        .Field("updateEmissionRate", &ParticleInfo::updateEmissionRate)
        .Field("emissionKey", &ParticleInfo::emissionKey);
}
