/*
 * Loads a gain bus from its JSON file and changes its gain at run time. Loading is strict: shape,
 * keys and type are checked before the fields are read, and a gain out of range is an error.
 * SetGain clamps instead, then has the routed sources work out their gain again.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

ZARNEL_REGISTER(AudioMixerGroup, "AudioMixerGroup") {
    b.Field("name", &AudioMixerGroup::name).Field("gain", &AudioMixerGroup::gain);
}

void AudioMixerGroup::SetGain(float value) {
    // 9 becomes 4 and -2 becomes 0, while NaN or infinity falls back to the neutral 1.
    gain = std::isfinite(value) ? std::clamp(value, 0.f, kMaxGain) : 1.f;
    AudioSource::RefreshGains(this);
}

std::shared_ptr<AudioMixerGroup> AssetTraits<AudioMixerGroup>::Load(const std::string& path, LoadContext& ctx) {
    json doc = AssetCache::ReadJson(path, ctx);
    // Faults inside the group file are reported against that file, not against the asset that
    // refers to it.
    LoadContext inner;
    inner.file = path;
    inner.object = "AudioMixerGroup";
    if (!doc.is_object())
        inner.Fail("a mixer group file holds an object {\"type\": \"AudioMixerGroup\", \"fields\": {…}}");
    CheckKeys(doc, inner, kAssetFileKeys);
    if (doc.contains("type") && doc["type"] != "AudioMixerGroup")
        inner.Fail("asset type " + doc["type"].dump() + " where AudioMixerGroup is wanted");
    auto group = std::make_shared<AudioMixerGroup>();
    ReadRecordFields(AudioMixerGroup::StaticType(), group.get(),
                     doc.contains("fields") ? doc["fields"] : json::object(), inner);
    // The isfinite test is needed because NaN compares false with both bounds and would pass them.
    if (!std::isfinite(group->gain) || group->gain < 0.f || group->gain > AudioMixerGroup::kMaxGain) {
        LoadContext::FieldScope scope(inner, "gain");
        inner.Fail("gain " + FormatFloat(group->gain) + " is outside 0 to " + FormatFloat(AudioMixerGroup::kMaxGain));
    }
    return group;
}

}  // namespace engine
