#pragma once
// Sound: one named entry of the audio manager's list, authored on the
// manager (content/prefabs/AudioManager.json).
//
// Units: `volume` and `volumeMult` are linear gains (1 = as recorded);
// `pitch` is a playback-rate factor; the variances are fractions of the base
// value (0.1 = a spread of ±5 %). `source` and `sourceSequence` are run-time
// state the manager fills in when it is created and on every fade; they are
// not read from content.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"

struct Sound {
    ZARNEL_RECORD(Sound)
public:
    std::string name;  // compared exactly, case included
    std::shared_ptr<engine::AudioClip> clip;
    int priority = engine::AudioSource::kDefaultPriority;
    float volume = 0.75f;
    float volumeMult = 1.f;  // the music setting, through AudioManager::SetVolume
    float volumeVariance = 0.1f;
    float pitch = 1.f;
    float pitchVariance = 0.1f;
    bool loop = false;
    engine::Ref<engine::AudioSource> source;  // made by the manager, one per entry
    engine::Sequence sourceSequence;          // the running fade, if any
};
