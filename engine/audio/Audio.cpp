#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"

namespace engine {
namespace {
// Never destroyed: components may outlive static destruction order at exit.
// The app closes the device itself (Audio::Use(nullptr)) before it returns.
std::unique_ptr<Audio>& Current() {
    static auto* current = new std::unique_ptr<Audio>(Audio::CreateNull());
    return *current;
}
}  // namespace

Audio& Audio::Get() { return *Current(); }

void Audio::Use(std::unique_ptr<Audio> backend) {
    const bool devicePaused = Current()->DevicePaused();
    const std::vector<AudioSource::Snapshot> snapshots = AudioSource::ReleaseAllVoices();
    // The old device closes before the new one becomes current: OpenAL has
    // one current context per process.
    Current().reset();
    Current() = backend ? std::move(backend) : CreateNull();
    Current()->SetListenerGain(AudioListener::volume());
    Current()->SetDevicePaused(devicePaused);
    AudioSource::RestoreAllVoices(snapshots);
}

}  // namespace engine
