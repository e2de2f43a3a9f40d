#pragma once
// ParticleInfo: one background particle system and which of its values
// follow the level's BackgroundInfo (authored per entry in the background
// prefab, on ParticleManager::backgroundParticles).
//
// Each switch governs its own trio of update, save and load. The keys are
// prefixes: a colour prefix "Zpart_" stores "Zpart_Min" and "Zpart_Max".
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"

struct ParticleInfo {
    ZARNEL_RECORD(ParticleInfo)
public:
    engine::Ref<engine::ParticleSystem> particleS;
    bool updateColors = false;
    std::string colorKey;
    bool updateSpeed = false;
    std::string speedKey;
    bool updateEmissionRate = false;
    std::string emissionKey;
};
