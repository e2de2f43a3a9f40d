#pragma once
// Audio: the face of the sound backend.
//
// Two backends sit behind it, in the manner of LÖVE's audio module: OpenAL
// Soft (a real device) and null (headless runs, tests, machines without
// sound hardware). Both keep the same voice states — stopped, playing,
// paused — and the same clock: the null backend advances its voices by the
// real frame time it is given (Advance), OpenAL by what the device has
// played. Game code never talks to a backend: AudioSource, AudioListener and
// AudioMixerGroup do, through Audio::Get().
//
// Units: gains are linear factors (1 = as recorded), pitch is a playback
// rate factor (2 = an octave up, twice as fast), times are seconds into the
// clip. A voice is an integer handle; 0 is no voice.
//
// Who calls it: AudioSource (voices), AudioListener (listener gain),
// AppLifecycle (device pause while the app is in the background),
// AudioSystem (Advance once per frame, and the choice of backend). The
// current backend is the null one until the app (AudioSystem) or a test
// chooses. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class AudioClip;

enum class PlayState { Stopped, Playing, Paused };

using VoiceId = std::uint32_t;

class Audio {
public:
    // OpenAL Soft mixes up to 256 voices by default; the null backend keeps
    // the same limit so a run behaves the same with and without a device.
    static constexpr int kDefaultMaxVoices = 256;

    virtual ~Audio() = default;

    // The backend in use; the null backend until someone chooses.
    static Audio& Get();
    // Makes `backend` current (nullptr: a fresh null backend). Every
    // AudioSource keeps playing across the switch: its state and time are
    // read from the old backend and restored on the new one, so the app can
    // start on the null backend and move to the device once it is open.
    // The old backend (and its device) is closed here.
    static void Use(std::unique_ptr<Audio> backend);
    static std::unique_ptr<Audio> CreateNull(int maxVoices = kDefaultMaxVoices);
    // Opens the default OpenAL device; nullptr with `*error` filled when
    // there is none. OpenAL Soft reads its configuration (ALSOFT_CONF,
    // ALSOFT_DRIVERS) once per process, at its first call.
    static std::unique_ptr<Audio> CreateOpenAl(std::string* error);

    virtual const char* Name() const = 0;
    virtual bool IsNull() const = 0;

    // ---- voices ----
    // 0 when the backend has no free voice (the caller may free one).
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    // Stops the voice; nullptr leaves it without a clip (it cannot play).
    virtual void SetClip(VoiceId voice, const std::shared_ptr<const AudioClip>& clip) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual void SetLooping(VoiceId voice, bool looping) = 0;
    // From the start of the clip, whatever the voice was doing.
    virtual void Play(VoiceId voice) = 0;
    // Only a playing voice pauses.
    virtual void Pause(VoiceId voice) = 0;
    // Only a paused voice resumes; a stopped one stays stopped.
    virtual void Resume(VoiceId voice) = 0;
    // Back to the start, not playing.
    virtual void Stop(VoiceId voice) = 0;
    virtual PlayState State(VoiceId voice) const = 0;
    // Seconds into the clip; 0 for a stopped voice.
    virtual float Time(VoiceId voice) const = 0;
    // Seeks a playing or paused voice (clamped into the clip).
    virtual void Seek(VoiceId voice, float seconds) = 0;

    // ---- device-wide ----
    virtual void SetListenerGain(float gain) = 0;
    // Holds every voice where it is (the app went to the background) and
    // lets them go on; voice states read as before.
    virtual void SetDevicePaused(bool paused) = 0;
    virtual bool DevicePaused() const = 0;
    // Once per frame with the real frame time: the null backend's clock.
    virtual void Advance(double seconds) = 0;
};

}  // namespace engine
