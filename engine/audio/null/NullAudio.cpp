/*
 * Simulates playback without a device, so that sources start, loop and end on time while nothing
 * is heard. Voices live in slots that are reused, and an id is the slot's index plus one. Calls
 * with an unknown or freed id do nothing, or read as stopped or zero. Play, Pause, Resume and Stop
 * only change a voice's state and position; time passes solely in Advance, which must be called
 * regularly for clips to end.
 */
#include "engine/audio/null/NullAudio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

// A negative limit counts as 0, with which every CreateVoice fails.
NullAudio::NullAudio(int maxVoices) : maxVoices_(std::max(0, maxVoices)) {}

NullAudio::Voice* NullAudio::Find(VoiceId voice) {
    // Id 0 means no voice, and id 3 is slot 2.
    if (voice == 0 || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.used ? &v : nullptr;
}

const NullAudio::Voice* NullAudio::Find(VoiceId voice) const { return const_cast<NullAudio*>(this)->Find(voice); }

VoiceId NullAudio::CreateVoice() {
    if (inUse_ >= maxVoices_) return 0;
    // Freed slots are filled first, so an id comes back into use after DestroyVoice and its old
    // holder must forget it, as AudioSource::ReleaseVoice does.
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.used; });
    if (free == voices_.end()) free = voices_.insert(voices_.end(), Voice{});
    *free = Voice{};
    free->used = true;
    ++inUse_;
    return static_cast<VoiceId>(free - voices_.begin() + 1);
}

void NullAudio::DestroyVoice(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        *v = Voice{};
        --inUse_;
    }
}

void NullAudio::SetClip(VoiceId voice, const std::shared_ptr<const AudioClip>& clip) {
    if (Voice* v = Find(voice)) {
        v->clip = clip;
        // A new clip always stops the voice at its start, even when it was playing.
        v->state = PlayState::Stopped;
        v->time = 0.0;
    }
}

void NullAudio::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) v->gain = gain;
}

void NullAudio::SetPitch(VoiceId voice, float pitch) {
    if (Voice* v = Find(voice)) v->pitch = pitch;
}

void NullAudio::SetLooping(VoiceId voice, bool looping) {
    if (Voice* v = Find(voice)) v->looping = looping;
}

void NullAudio::Play(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->time = 0.0;
        // A voice without samples plays and ends at once, as a device's does.
        v->state = v->clip && v->clip->samples() > 0 ? PlayState::Playing : PlayState::Stopped;
    }
}

void NullAudio::Pause(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == PlayState::Playing) v->state = PlayState::Paused;
}

void NullAudio::Resume(VoiceId voice) {
    if (Voice* v = Find(voice); v && v->state == PlayState::Paused) v->state = PlayState::Playing;
}

void NullAudio::Stop(VoiceId voice) {
    if (Voice* v = Find(voice)) {
        v->state = PlayState::Stopped;
        v->time = 0.0;
    }
}

PlayState NullAudio::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->state : PlayState::Stopped;
}

float NullAudio::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? static_cast<float>(v->time) : 0.f;
}

void NullAudio::Seek(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || v->state == PlayState::Stopped || !v->clip || std::isnan(seconds)) return;
    // The last sample starts one frame before the end.
    const double last = std::max(0.0, static_cast<double>(v->clip->samples() - 1) / v->clip->frequency());
    // With 48000 samples at 48000 Hz a seek to 5 s lands on 47999/48000 s, still inside the clip.
    // For an empty clip `last` would be negative, hence the max with 0.
    v->time = std::clamp(static_cast<double>(seconds), 0.0, last);
}

void NullAudio::Advance(double seconds) {
    // Written as a negated comparison so that a NaN step is turned away along with zero and
    // negative ones.
    if (paused_ || !(seconds > 0.0)) return;
    for (Voice& v : voices_) {
        if (!v.used || v.state != PlayState::Playing) continue;
        const double length = v.clip ? static_cast<double>(v.clip->samples()) / v.clip->frequency() : 0.0;
        // Position counts clip seconds, not real ones: half a second at pitch 2 moves it by a
        // whole second.
        v.time += seconds * std::max(0.f, v.pitch);
        if (v.time < length) continue;
        if (v.looping && length > 0.0) {
            // Keeps the overshoot so that a loop stays in time: 2.5 s in a clip of 1 s goes on at
            // 0.5 s, however many rounds one step spans.
            v.time = std::fmod(v.time, length);
        } else {
            v.state = PlayState::Stopped;
            v.time = 0.0;
        }
    }
}

float NullAudio::Gain(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->gain : 0.f;
}

float NullAudio::Pitch(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->pitch : 0.f;
}

// The face's factory lives with its backend, so the face includes no backend.
std::unique_ptr<Audio> Audio::CreateNull(int maxVoices) { return std::make_unique<NullAudio>(maxVoices); }

}  // namespace engine
