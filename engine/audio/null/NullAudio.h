#pragma once
// NullAudio: the backend without a device. Nothing is heard, but every voice
// keeps its state and time exactly as a device would: Advance moves playing
// voices on by the given real seconds × pitch, a voice that is not looping
// stops (back at time 0) when it passes the end of its clip, and a looping
// one wraps. Headless runs, tests and machines without sound hardware use it,
// so game logic that waits for a sound to end behaves the same everywhere.
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

class NullAudio final : public Audio {
public:
    explicit NullAudio(int maxVoices = kDefaultMaxVoices);

    const char* Name() const override { return "null"; }
    bool IsNull() const override { return true; }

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

    void SetListenerGain(float gain) override { listenerGain_ = gain; }
    void SetDevicePaused(bool paused) override { paused_ = paused; }
    bool DevicePaused() const override { return paused_; }
    void Advance(double seconds) override;

    // What a device would have been told (tests).
    float Gain(VoiceId voice) const;
    float Pitch(VoiceId voice) const;
    float ListenerGain() const { return listenerGain_; }
    int VoicesInUse() const { return inUse_; }

private:
    struct Voice {
        bool used = false;
        std::shared_ptr<const AudioClip> clip;
        float gain = 1.f;
        float pitch = 1.f;
        bool looping = false;
        PlayState state = PlayState::Stopped;
        double time = 0.0;  // seconds into the clip
    };
    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;

    std::vector<Voice> voices_;  // VoiceId = index + 1
    int maxVoices_;
    int inUse_ = 0;
    float listenerGain_ = 1.f;
    bool paused_ = false;
};

}  // namespace engine
