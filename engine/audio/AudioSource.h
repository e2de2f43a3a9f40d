#pragma once
// AudioSource: a component that plays one clip at a time.
//
// States: stopped (at the start of the clip), playing, paused. Play starts
// from the beginning whatever the state (a playing source restarts); Pause
// holds a playing source; UnPause resumes a paused one and leaves a stopped
// one stopped; Stop goes back to the start. A source that is not looping
// stops by itself when its clip ends (time reads 0 again). Disabling the
// component or deactivating its object stops it; enabling it plays when
// `playOnAwake` is set and there is a clip.
//
// Units: `volume` is a linear gain from 0 to 1, multiplied by the mixer
// group's gain and by 0 when muted; `pitch` is a rate factor from kMinPitch
// to kMaxPitch (2 = an octave up and twice as fast); `time` is seconds into
// the clip; `priority` runs from 0 (most important) to 256 (least): when
// every voice of the device is taken, a source takes the voice of a stopped
// source first, then of a playing one of lower importance, and stays silent
// (logged once) if there is none.
//
// Write the fields through the setters at run time: a setter reaches the
// sound at once and allocates nothing (a volume tween calls SetVolume every
// frame). A direct write of a field reaches the sound at the end of the
// frame (AudioSystem). Values out of range are clamped when applied.
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/content/Fields.h"

namespace engine {

class AudioSource final : public Component {
    ZARNEL_COMPONENT(AudioSource)
public:
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 3.f;
    static constexpr int kDefaultPriority = 128;
    static constexpr int kLowestPriority = 256;

    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    int priority = kDefaultPriority;
    float volume = 1.f;
    float pitch = 1.f;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    bool playOnAwake = true;
    bool mute = false;

    AudioSource();
    ~AudioSource() override;

    // A new clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> value);
    void SetLoop(bool value);
    void SetPriority(int value);
    void SetVolume(float value);
    void SetPitch(float value);
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> value);
    void SetMute(bool value);

    void Play();
    void Stop();
    void Pause();
    void UnPause();

    PlayState state() const;
    bool isPlaying() const { return state() == PlayState::Playing; }
    float time() const;
    // Seeks a playing or paused source; a stopped one stays at the start.
    void SetTime(float seconds);

    // The gain the sound gets: volume × group gain, 0 when muted.
    float EffectiveGain() const;
    // The backend voice (0 until the source first plays). Tests read the
    // device's own values through it.
    VoiceId voice() const { return voice_; }

    void OnEnable() override;
    void OnDisable() override;

    // ---- the audio module's side ----
    // Every AudioSource alive, in creation order.
    static const std::vector<AudioSource*>& All();
    // Pushes direct field writes (and mixer group gains) to the voice.
    void Sync();
    // Re-applies the gain of every source routed to `group`.
    static void RefreshGains(const AudioMixerGroup* group);

    // A backend switch: every source gives up its voice on the old backend
    // and remembers where it was, then takes a voice on the new one.
    struct Snapshot {
        PlayState state = PlayState::Stopped;
        float time = 0.f;
    };
    static std::vector<Snapshot> ReleaseAllVoices();
    static void RestoreAllVoices(const std::vector<Snapshot>& snapshots);

private:
    bool AcquireVoice();
    void ReleaseVoice();
    void ApplyAll();
    void ApplyClip();

    VoiceId voice_ = 0;
    bool noVoiceLogged_ = false;
    // What the voice was last given; a direct field write shows as a difference.
    const AudioClip* appliedClip_ = nullptr;
    float appliedGain_ = -1.f;
    float appliedPitch_ = -1.f;
    bool appliedLoop_ = false;
};

}  // namespace engine
