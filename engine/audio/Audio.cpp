#include "engine/audio/Audio.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SessionState.h"

namespace engine {
namespace {
// The session's backend; its end closes the device after every source went
// with the world.
struct CurrentBackend {
    std::unique_ptr<Audio> backend = Audio::CreateNull();
};
std::unique_ptr<Audio>& Current() { return SessionState::Current().Get<CurrentBackend>().backend; }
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
