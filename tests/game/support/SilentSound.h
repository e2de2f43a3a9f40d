#pragma once
// A looping sound of one second of silence at full volume with no random
// spread, for suites that need an audio manager to have something to play
// without caring what it sounds like.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "game/atmosphere/Sound.h"

namespace gametest {

inline Sound SilentLoop(const std::string& name, const std::string& clipName) {
    Sound sound;
    sound.name = name;
    sound.volume = 1.f;
    sound.volumeVariance = 0.f;
    sound.pitchVariance = 0.f;
    sound.loop = true;
    std::string error;
    sound.clip = engine::AudioClip::FromSamples(std::vector<std::int16_t>(8000, 0), 1, 8000, clipName, &error);
    EXPECT_TRUE(sound.clip) << error;
    return sound;
}

}  // namespace gametest
