#include "engine/audio/AudioSystem.h"

#include <chrono>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"

namespace engine {

AudioSystem& AudioSystem::Get() { return SessionState::Current().Get<AudioSystem>(); }

// Engine::AddSystem ignores a system it already has, so a session that
// cleared the Engine's systems gets this one back with its next source.
void AudioSystem::Install() { Engine::Get().AddSystem(&Get()); }

void AudioSystem::StartSilent(const std::string& reason) {
    Audio::Use(nullptr);
    Log::EngineWarning("audio: " + reason + "; sound is off, sources run on the null backend");
}

void AudioSystem::OpenDeviceLater() {
    Install();
    if (!opening_.valid()) openRequested_ = true;
}

void AudioSystem::FinishDeviceOpen() {
    if (openRequested_) {
        openRequested_ = false;
        std::string error;
        std::unique_ptr<Audio> backend = Audio::CreateOpenAl(&error);
        Adopt(std::move(backend), error);
        return;
    }
    if (!opening_.valid()) return;
    auto [backend, error] = opening_.get();
    Adopt(std::move(backend), error);
}

void AudioSystem::Shutdown() {
    openRequested_ = false;
    // A device that is still opening is closed as soon as it is open.
    if (opening_.valid()) opening_.get();
    Audio::Use(nullptr);
}

void AudioSystem::Adopt(std::unique_ptr<Audio> backend, const std::string& error) {
    if (!backend) {
        Log::EngineWarning("audio: " + error + "; the game runs silent on the null backend");
        return;
    }
    Audio::Use(std::move(backend));
}

void AudioSystem::EndOfFrame() {
    Audio::Get().Advance(Time::unscaledDeltaTime());
    for (AudioSource* source : AudioSource::All()) source->Sync();

    if (openRequested_) {
        // The first frame is on its way to the screen; the device may take
        // its time (a sound server that does not answer) on another thread.
        openRequested_ = false;
        opening_ = std::async(std::launch::async, [] {
            std::string error;
            std::unique_ptr<Audio> backend = Audio::CreateOpenAl(&error);
            return std::make_pair(std::move(backend), error);
        });
    } else if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
        auto [backend, error] = opening_.get();
        Adopt(std::move(backend), error);
    }
}

}  // namespace engine
