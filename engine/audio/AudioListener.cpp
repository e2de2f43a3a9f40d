/*
 * Keeps one master volume in the session state and hands each accepted change to the current
 * backend as its listener gain.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {
struct ListenerState {
    float volume = 1.f;
};
float& Volume() { return SessionState::Current().Get<ListenerState>().volume; }
}  // namespace

float AudioListener::volume() { return Volume(); }

void AudioListener::SetVolume(float value) {
    // std::clamp would let a NaN through, so it is turned away first.
    if (std::isnan(value)) return;
    Volume() = std::clamp(value, 0.f, 1.f);
    Audio::Get().SetListenerGain(Volume());
}

}  // namespace engine
