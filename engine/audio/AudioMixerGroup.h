#pragma once
// AudioMixerGroup: a bus that audio sources play into. The group's gain
// multiplies the volume of every source routed to it (a source without a
// group plays at its own volume), so one number turns a whole family of
// sounds up or down.
//
// An asset shared by path, a JSON file of its own:
//   content/audio/Master.json: {"type": "AudioMixerGroup", "fields": {"name": "Master", "gain": 1}}
// and named by a source's "outputAudioMixerGroup": "content/audio/Master.json".
// `gain` is a linear factor from 0 (silent) to kMaxGain; a value outside
// that range is a content error. SetGain reaches every routed source at
// once; a direct write of `gain` reaches them at the end of the frame.
#include <memory>
#include <string>

#include "engine/content/Fields.h"

namespace engine {

struct AudioMixerGroup {
    ZARNEL_RECORD(AudioMixerGroup)
public:
    // OpenAL Soft clamps a source's gain to 1 unless told otherwise; a group
    // may still lift quiet sources up to that ceiling.
    static constexpr float kMaxGain = 4.f;

    std::string name;
    float gain = 1.f;

    void SetGain(float value);
};

template <>
struct AssetTraits<AudioMixerGroup> {
    static std::shared_ptr<AudioMixerGroup> Load(const std::string& path, LoadContext& ctx);
};

}  // namespace engine
