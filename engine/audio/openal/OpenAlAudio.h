#pragma once
// OpenAlAudio: the backend over an OpenAL Soft device.
//
// One AL source per voice, one AL buffer per clip in use (shared by every
// voice that plays it, deleted when the last one lets go). Sources are
// relative to the listener at its position with no distance roll-off: the
// game is 2D, every sound plays centred at its own gain; stereo clips play
// their channels straight to the left and right outputs. Device pause uses
// ALC_SOFT_pause_device (OpenAL Soft has it since 1.16): the mixer stops,
// voice states read as before.
//
// OpenAL keeps one current context per process; this backend makes its own
// current when it opens and clears it when it closes, so only one may be
// open at a time (Audio::Use closes the old backend first).
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class OpenAlAudio final : public Audio {
public:
    // nullptr with `*error` when no device opens.
    static std::unique_ptr<OpenAlAudio> Open(std::string* error);
    ~OpenAlAudio() override;

    const char* Name() const override { return "OpenAL"; }
    bool IsNull() const override { return false; }

    VoiceId CreateVoice() override;
    void DestroyVoice(VoiceId voice) override;
    void SetClip(VoiceId voice, const std::shared_ptr<const AudioClip>& clip) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetPitch(VoiceId voice, float pitch) override;
    void SetLooping(VoiceId voice, bool looping) override;
    void Play(VoiceId voice) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void Stop(VoiceId voice) override;
    PlayState State(VoiceId voice) const override;
    float Time(VoiceId voice) const override;
    void Seek(VoiceId voice, float seconds) override;

    void SetListenerGain(float gain) override;
    void SetDevicePaused(bool paused) override;
    bool DevicePaused() const override { return paused_; }
    void Advance(double) override {}

    // The AL source behind a voice (0 for none): tests read the device's
    // own values with alGetSourcef.
    ALuint NativeSource(VoiceId voice) const;
    std::string DeviceName() const;

private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context);

    struct Voice {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        float length = 0.f;  // seconds
    };
    struct Buffer {
        std::shared_ptr<const AudioClip> clip;
        ALuint buffer = 0;
        int users = 0;
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    ALuint AcquireBuffer(const std::shared_ptr<const AudioClip>& clip);
    void ReleaseBuffer(const AudioClip* clip);

    ALCdevice* device_;
    ALCcontext* context_;
    LPALCDEVICEPAUSESOFT devicePause_ = nullptr;
    LPALCDEVICERESUMESOFT deviceResume_ = nullptr;
    std::vector<Voice> voices_;  // VoiceId = index + 1; source 0 = free slot
    std::vector<Buffer> buffers_;
    bool directChannels_ = false;
    bool paused_ = false;
    bool pauseMissingLogged_ = false;
};

}  // namespace engine
