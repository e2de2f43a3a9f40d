#pragma once
// OpenAlAudio: the backend over an OpenAL Soft device.
//
// One AL source per voice, one AL buffer per clip in use (shared by every
// voice that plays it, deleted when the last one lets go). A long clip
// (AudioClip::streams, the music) has no buffer of its own: its voice reads
// it from the file through a ring of kStreamBuffers small buffers queued on
// the source, refilled in Advance (once a frame, on the main thread) as the
// device plays them; a looping stream queues the file's start right after
// its end, so the loop has no seam. The ring holds kStreamBuffers ×
// kStreamBufferSeconds of the clip, which lasts that long ÷ pitch: at the
// highest pitch a source takes (3) the main thread may stall for ~250 ms
// before the queue runs dry; if it does, the stream goes on from where it
// was (one warning) rather than stopping. A failed read (the file cut short,
// changed or gone) logs one error and stops the voice. Sources are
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

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioStream.h"

namespace engine {

class OpenAlAudio final : public Audio {
public:
    // A streaming voice's ring: buffers, and seconds of clip in each.
    static constexpr int kStreamBuffers = 4;
    static constexpr float kStreamBufferSeconds = 0.25f;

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
    // Refills the queues of streaming voices; the seconds are not needed,
    // the device says what it has played.
    void Advance(double) override;

    // The AL source behind a voice (0 for none): tests read the device's
    // own values with alGetSourcef.
    ALuint NativeSource(VoiceId voice) const;
    std::string DeviceName() const;
    // Whether a voice plays its clip from the file (tests).
    bool IsStreaming(VoiceId voice) const;

private:
    OpenAlAudio(ALCdevice* device, ALCcontext* context);

    // A voice that plays a long clip from its file. `state` is the voice's
    // own (the AL source may have run dry, or hold a queue not started yet
    // after a seek while paused).
    struct Stream {
        struct Block {
            ALuint buffer = 0;
            int start = 0;   // the clip frame it begins at
            int frames = 0;  // it may run across the loop's wrap
        };
        std::shared_ptr<const AudioClip> clip;
        AudioStream file;
        std::array<ALuint, kStreamBuffers> buffers{};
        std::array<Block, kStreamBuffers> queue{};  // a ring, oldest at `head`
        int head = 0;
        int queued = 0;
        std::array<ALuint, kStreamBuffers> idle{};
        int idleCount = 0;
        int next = 0;  // the clip frame the next block starts at
        PlayState state = PlayState::Stopped;
        bool looping = false;
        bool ended = false;  // the clip's last frame is queued: nothing follows
        bool starveLogged = false;
    };
    struct Voice {
        ALuint source = 0;
        const AudioClip* clip = nullptr;
        bool looping = false;
        std::unique_ptr<Stream> stream;  // only for a clip that streams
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

    bool OpenStream(Voice& v, const std::shared_ptr<const AudioClip>& clip);
    void CloseStream(Voice& v);
    // Empties the queue and queues the ring anew from `frame`; false (the
    // voice stopped, the fault logged) when the file cannot be read.
    bool RestartStream(Voice& v, int frame);
    // Reads the next block into an idle buffer and queues it (nothing after
    // the end of a clip that does not loop); false on a failed read.
    bool QueueBlock(Voice& v);
    void RefillStream(Voice& v);
    void StopStream(Voice& v);
    // Takes every block off the source's queue (rewound, all buffers idle);
    // the next block queued starts at `nextFrame`.
    void EmptyQueue(Voice& v, int nextFrame);
    void FailStream(Voice& v, const std::string& why);
    PlayState StreamState(const Voice& v) const;
    // The clip frame the stream plays now.
    int StreamFrame(const Voice& v) const;

    ALCdevice* device_;
    ALCcontext* context_;
    LPALCDEVICEPAUSESOFT devicePause_ = nullptr;
    LPALCDEVICERESUMESOFT deviceResume_ = nullptr;
    std::vector<Voice> voices_;  // VoiceId = index + 1; source 0 = free slot
    std::vector<Buffer> buffers_;
    // One block of a streaming clip on its way to AL (which copies it).
    std::vector<std::int16_t> scratch_;
    bool directChannels_ = false;
    bool paused_ = false;
    bool pauseMissingLogged_ = false;
};

}  // namespace engine
