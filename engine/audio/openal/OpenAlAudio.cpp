#include "engine/audio/openal/OpenAlAudio.h"

#include <AL/efx.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

const char* AlcErrorText(ALCenum error) {
    switch (error) {
        case ALC_INVALID_DEVICE:
            return "invalid device";
        case ALC_INVALID_CONTEXT:
            return "invalid context";
        case ALC_INVALID_ENUM:
            return "invalid enum";
        case ALC_INVALID_VALUE:
            return "invalid value";
        case ALC_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return "unknown error";
    }
}

PlayState FromAl(ALint state) {
    if (state == AL_PLAYING) return PlayState::Playing;
    if (state == AL_PAUSED) return PlayState::Paused;
    return PlayState::Stopped;
}

ALint SourceState(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// Frames in one queued block of a streaming clip.
int BlockFrames(const AudioClip& clip) {
    return std::max(1, static_cast<int>(std::lround(clip.frequency() * OpenAlAudio::kStreamBufferSeconds)));
}

ALenum FormatOf(const AudioClip& clip) { return clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

}  // namespace

std::unique_ptr<OpenAlAudio> OpenAlAudio::Open(std::string* error) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        if (error) *error = "no sound device opens (alcOpenDevice failed)";
        return nullptr;
    }
    // No auxiliary sends: the game uses no effects (reverb and the like),
    // and every one of OpenAL Soft's 256 voices would carry the state of
    // two (~0.8 MiB in all).
    const ALCint attributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        if (error)
            *error = std::string("the sound device gives no context (") + AlcErrorText(alcGetError(device)) + ")";
        alcCloseDevice(device);
        return nullptr;
    }
    if (!alcMakeContextCurrent(context)) {
        if (error)
            *error =
                std::string("the sound context cannot be made current (") + AlcErrorText(alcGetError(device)) + ")";
        alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlAudio>(new OpenAlAudio(device, context));
}

OpenAlAudio::OpenAlAudio(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
        devicePause_ = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
        deviceResume_ = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
    }
    directChannels_ = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    alGetError();
}

OpenAlAudio::~OpenAlAudio() {
    // AL calls act on the current context, which may already be a newer
    // device's: clean up in our own, then hand the newer one back.
    ALCcontext* previous = alcGetCurrentContext();
    alcMakeContextCurrent(context_);
    for (Voice& v : voices_)
        if (v.source) {
            alSourceStop(v.source);
            alSourcei(v.source, AL_BUFFER, 0);
            alDeleteSources(1, &v.source);
            if (v.stream) alDeleteBuffers(kStreamBuffers, v.stream->buffers.data());
        }
    for (Buffer& b : buffers_) alDeleteBuffers(1, &b.buffer);
    if (paused_ && deviceResume_) deviceResume_(device_);
    alcMakeContextCurrent(previous == context_ ? nullptr : previous);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

std::string OpenAlAudio::DeviceName() const {
    const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) {
    if (voice == 0 || voice > voices_.size()) return nullptr;
    Voice& v = voices_[voice - 1];
    return v.source ? &v : nullptr;
}

const OpenAlAudio::Voice* OpenAlAudio::Find(VoiceId voice) const { return const_cast<OpenAlAudio*>(this)->Find(voice); }

ALuint OpenAlAudio::NativeSource(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v ? v->source : 0;
}

bool OpenAlAudio::IsStreaming(VoiceId voice) const {
    const Voice* v = Find(voice);
    return v && v->stream;
}

VoiceId OpenAlAudio::CreateVoice() {
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    // The device's source limit shows as an error here, not as a crash later.
    if (alGetError() != AL_NO_ERROR || source == 0) return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.f);
    // Above 1 only through a mixer group's gain (AudioSource keeps volume ≤ 1).
    alSourcef(source, AL_MAX_GAIN, AudioMixerGroup::kMaxGain);
    // Stereo clips are mixed for the game's two speakers already: left to
    // left, right to right, not placed as two virtual speakers around us.
    if (directChannels_) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.source == 0; });
    if (free == voices_.end()) free = voices_.insert(voices_.end(), Voice{});
    *free = Voice{source, nullptr, false, nullptr};
    return static_cast<VoiceId>(free - voices_.begin() + 1);
}

void OpenAlAudio::DestroyVoice(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    alSourceStop(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    if (v->stream) {
        CloseStream(*v);
    } else if (v->clip) {
        ReleaseBuffer(v->clip);
    }
    alDeleteSources(1, &v->source);
    *v = Voice{};
}

ALuint OpenAlAudio::AcquireBuffer(const std::shared_ptr<const AudioClip>& clip) {
    for (Buffer& b : buffers_)
        if (b.clip == clip) {
            ++b.users;
            return b.buffer;
        }
    const std::vector<std::int16_t>& samples = clip->data();
    if (samples.empty()) return 0;  // the clip has said why
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        Log::EngineError("audio: no buffer for clip '" + clip->name + "' (the device is out of memory)");
        return 0;
    }
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    const auto bytes = static_cast<ALsizei>(samples.size() * sizeof(std::int16_t));
    alBufferData(buffer, format, samples.data(), bytes, clip->frequency());
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        Log::EngineError("audio: the device refused the samples of clip '" + clip->name + "' (AL error " +
                         std::to_string(e) + ")");
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    buffers_.push_back({clip, buffer, 1});
    // The buffer holds its own copy: the clip need not keep a second one.
    clip->ReleaseSamples();
    return buffer;
}

void OpenAlAudio::ReleaseBuffer(const AudioClip* clip) {
    auto it = std::find_if(buffers_.begin(), buffers_.end(), [clip](const Buffer& b) { return b.clip.get() == clip; });
    if (it == buffers_.end() || --it->users > 0) return;
    alDeleteBuffers(1, &it->buffer);
    buffers_.erase(it);
}

void OpenAlAudio::SetClip(VoiceId voice, const std::shared_ptr<const AudioClip>& clip) {
    Voice* v = Find(voice);
    if (!v) return;
    // A buffer can only change on a source that is not playing.
    alSourceStop(v->source);
    alSourceRewind(v->source);
    alSourcei(v->source, AL_BUFFER, 0);
    if (v->stream) {
        CloseStream(*v);
    } else if (v->clip) {
        ReleaseBuffer(v->clip);
    }
    v->clip = nullptr;
    if (!clip) return;
    if (clip->streams()) {
        // Its samples are never read whole: the voice queues blocks of the
        // file as it plays.
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        if (OpenStream(*v, clip)) v->clip = clip.get();
        return;
    }
    alSourcei(v->source, AL_LOOPING, v->looping ? AL_TRUE : AL_FALSE);
    if (const ALuint buffer = AcquireBuffer(clip)) {
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(buffer));
        v->clip = clip.get();
    }
}

void OpenAlAudio::SetGain(VoiceId voice, float gain) {
    if (Voice* v = Find(voice)) alSourcef(v->source, AL_GAIN, std::max(0.f, gain));
}

void OpenAlAudio::SetPitch(VoiceId voice, float pitch) {
    // AL takes only pitches above 0.
    if (Voice* v = Find(voice)) alSourcef(v->source, AL_PITCH, std::max(pitch, 1e-3f));
}

void OpenAlAudio::SetLooping(VoiceId voice, bool looping) {
    Voice* v = Find(voice);
    if (!v) return;
    v->looping = looping;
    if (!v->stream) {
        alSourcei(v->source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        return;
    }
    Stream& s = *v->stream;
    if (s.looping == looping) return;
    // An end already played out stays an end.
    RefillStream(*v);
    s.looping = looping;
    if (s.state == PlayState::Stopped) return;
    if (looping) {
        s.ended = false;
        while (s.idleCount > 0 && !s.ended)
            if (!QueueBlock(*v)) return;
        return;
    }
    // The queue may already hold the clip's start after its end: queue again
    // from here so the clip ends where it should.
    int queuedFrames = 0;
    for (int i = 0; i < s.queued; ++i) queuedFrames += s.queue[(s.head + i) % kStreamBuffers].frames;
    if (s.queued == 0 || s.queue[s.head].start + queuedFrames <= s.clip->samples()) return;
    if (RestartStream(*v, StreamFrame(*v)) && s.state == PlayState::Playing) alSourcePlay(v->source);
}

void OpenAlAudio::Play(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v || !v->clip) return;
    if (v->stream) {
        v->stream->state = PlayState::Playing;
        v->stream->starveLogged = false;
        if (RestartStream(*v, 0)) alSourcePlay(v->source);
        return;
    }
    // alSourcePlay on a paused source would resume it: rewind first, so Play
    // always starts from the beginning.
    alSourceRewind(v->source);
    alSourcePlay(v->source);
}

void OpenAlAudio::Pause(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->stream) {
        // A queue that ran dry starts again first, so the pause holds the
        // stream where it was.
        RefillStream(*v);
        if (v->stream->state != PlayState::Playing) return;
        alSourcePause(v->source);
        v->stream->state = PlayState::Paused;
        return;
    }
    if (SourceState(v->source) == AL_PLAYING) alSourcePause(v->source);
}

void OpenAlAudio::Resume(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->stream) {
        if (v->stream->state != PlayState::Paused) return;
        v->stream->state = PlayState::Playing;
        // From AL_PAUSED, or AL_INITIAL after a seek while paused.
        alSourcePlay(v->source);
        return;
    }
    if (SourceState(v->source) != AL_PAUSED) return;
    alSourcePlay(v->source);
}

void OpenAlAudio::Stop(VoiceId voice) {
    Voice* v = Find(voice);
    if (!v) return;
    if (v->stream) {
        StopStream(*v);
        return;
    }
    alSourceStop(v->source);
    alSourceRewind(v->source);
}

PlayState OpenAlAudio::State(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return PlayState::Stopped;
    if (v->stream) return StreamState(*v);
    return FromAl(SourceState(v->source));
}

float OpenAlAudio::Time(VoiceId voice) const {
    const Voice* v = Find(voice);
    if (!v) return 0.f;
    if (v->stream) {
        if (StreamState(*v) == PlayState::Stopped) return 0.f;
        return static_cast<float>(static_cast<double>(StreamFrame(*v)) / v->stream->clip->frequency());
    }
    const ALint state = SourceState(v->source);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0.f;
    ALfloat seconds = 0.f;
    alGetSourcef(v->source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenAlAudio::Seek(VoiceId voice, float seconds) {
    Voice* v = Find(voice);
    if (!v || !v->clip || std::isnan(seconds)) return;
    if (v->stream) {
        if (StreamState(*v) == PlayState::Stopped) return;
        const AudioClip& clip = *v->stream->clip;
        const double frame = std::clamp(static_cast<double>(seconds) * clip.frequency(), 0.0, clip.samples() - 1.0);
        if (RestartStream(*v, static_cast<int>(frame)) && v->stream->state == PlayState::Playing)
            alSourcePlay(v->source);
        return;
    }
    const ALint state = SourceState(v->source);
    if (state != AL_PLAYING && state != AL_PAUSED) return;
    const float last =
        std::max(0.f, static_cast<float>(v->clip->samples() - 1) / static_cast<float>(v->clip->frequency()));
    alSourcef(v->source, AL_SEC_OFFSET, std::clamp(seconds, 0.f, last));
}

// ---- streams ----

bool OpenAlAudio::OpenStream(Voice& v, const std::shared_ptr<const AudioClip>& clip) {
    auto s = std::make_unique<Stream>();
    alGetError();
    alGenBuffers(kStreamBuffers, s->buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        Log::EngineError("audio: no buffers to stream clip '" + clip->name + "' (the device is out of memory)");
        return false;
    }
    s->clip = clip;
    s->idle = s->buffers;
    s->idleCount = kStreamBuffers;
    s->looping = v.looping;
    const std::size_t block = static_cast<std::size_t>(BlockFrames(*clip)) * static_cast<std::size_t>(clip->channels());
    if (scratch_.size() < block) scratch_.resize(block);
    v.stream = std::move(s);
    return true;
}

void OpenAlAudio::CloseStream(Voice& v) {
    if (!v.stream) return;
    alSourceStop(v.source);
    alSourceRewind(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteBuffers(kStreamBuffers, v.stream->buffers.data());
    v.stream.reset();
}

void OpenAlAudio::EmptyQueue(Voice& v, int nextFrame) {
    Stream& s = *v.stream;
    // Rewound to AL_INITIAL, where a source may let go of its queue.
    alSourceRewind(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    s.idle = s.buffers;
    s.idleCount = kStreamBuffers;
    s.head = 0;
    s.queued = 0;
    s.next = nextFrame;
    s.ended = false;
}

void OpenAlAudio::StopStream(Voice& v) {
    alSourceStop(v.source);
    EmptyQueue(v, 0);
    v.stream->state = PlayState::Stopped;
    v.stream->file.Close();
}

void OpenAlAudio::FailStream(Voice& v, const std::string& why) {
    Log::EngineError("audio clip '" + v.stream->clip->name + "': " + why + "; it stops");
    StopStream(v);
}

bool OpenAlAudio::RestartStream(Voice& v, int frame) {
    Stream& s = *v.stream;
    EmptyQueue(v, frame);
    if (!s.file.isOpen()) {
        std::string why;
        if (!s.file.Open(*s.clip, &why)) {
            FailStream(v, why);
            return false;
        }
    }
    while (s.idleCount > 0 && !s.ended)
        if (!QueueBlock(v)) return false;
    return true;
}

bool OpenAlAudio::QueueBlock(Voice& v) {
    Stream& s = *v.stream;
    const AudioClip& clip = *s.clip;
    const int total = clip.samples();
    const int channels = clip.channels();
    const int block = BlockFrames(clip);
    if (s.next >= total && !s.looping) {
        s.ended = true;
        return true;
    }
    const int start = s.next >= total ? 0 : s.next;
    int got = 0;
    std::string why;
    while (got < block) {
        if (s.next >= total) {
            if (!s.looping) break;
            s.next = 0;  // the file's start follows its end in the same block
        }
        const int n = std::min(block - got, total - s.next);
        if (!s.file.Read(s.next, n, scratch_.data() + static_cast<std::size_t>(got) * channels, &why)) {
            FailStream(v, why);
            return false;
        }
        got += n;
        s.next += n;
    }
    if (s.next >= total && !s.looping) s.ended = true;
    const ALuint buffer = s.idle[--s.idleCount];
    alBufferData(buffer, FormatOf(clip), scratch_.data(),
                 static_cast<ALsizei>(static_cast<std::size_t>(got) * channels * sizeof(std::int16_t)),
                 clip.frequency());
    alSourceQueueBuffers(v.source, 1, &buffer);
    s.queue[(s.head + s.queued) % kStreamBuffers] = {buffer, start, got};
    ++s.queued;
    return true;
}

void OpenAlAudio::RefillStream(Voice& v) {
    Stream& s = *v.stream;
    if (s.state == PlayState::Stopped) return;
    // Most frames the device has finished no block: one query. A source that
    // ran dry has finished them all, so it comes past this too.
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    if (processed == 0) return;
    // The state, then the count again: a source that stops after the state
    // is read still counts every block it finished below.
    const ALint before = SourceState(v.source);
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && s.queued > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(v.source, 1, &buffer);
        if (buffer == 0) break;
        s.head = (s.head + 1) % kStreamBuffers;
        --s.queued;
        s.idle[s.idleCount++] = buffer;
    }
    while (s.idleCount > 0 && !s.ended)
        if (!QueueBlock(v)) return;
    if (s.state != PlayState::Playing) return;
    if (before != AL_STOPPED && SourceState(v.source) != AL_STOPPED) return;
    if (s.queued == 0) {
        StopStream(v);  // played to its end
        return;
    }
    // The queue ran dry before this refill (the frame loop stalled longer
    // than it lasts): go on from where the stream was.
    if (!s.starveLogged) {
        Log::EngineWarning("audio: clip '" + s.clip->name +
                           "' ran out of queued sound (a frame took longer than the queue lasts); it goes on");
        s.starveLogged = true;
    }
    alSourcePlay(v.source);
}

PlayState OpenAlAudio::StreamState(const Voice& v) const {
    const Stream& s = *v.stream;
    // Played to its end; the next refill notices.
    if (s.state == PlayState::Playing && s.ended && SourceState(v.source) == AL_STOPPED) return PlayState::Stopped;
    return s.state;
}

int OpenAlAudio::StreamFrame(const Voice& v) const {
    const Stream& s = *v.stream;
    const int total = s.clip->samples();
    // A queue that ran dry (or none at all) stands at the frame after it.
    if (s.queued == 0 || SourceState(v.source) == AL_STOPPED) return s.next % total;
    // The offset counts from the oldest block still queued, played or not.
    ALint offset = 0;
    alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
    return static_cast<int>((static_cast<long long>(s.queue[s.head].start) + std::max(offset, 0)) % total);
}

void OpenAlAudio::Advance(double) {
    for (Voice& v : voices_)
        if (v.source && v.stream && v.stream->state != PlayState::Stopped) RefillStream(v);
}

void OpenAlAudio::SetListenerGain(float gain) { alListenerf(AL_GAIN, std::max(0.f, gain)); }

void OpenAlAudio::SetDevicePaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    if (devicePause_ && deviceResume_) {
        paused ? devicePause_(device_) : deviceResume_(device_);
        return;
    }
    if (paused && !pauseMissingLogged_) {
        Log::EngineWarning(
            "audio: the sound device cannot pause (no ALC_SOFT_pause_device); sound goes on in the background");
        pauseMissingLogged_ = true;
    }
}

// The face's factory lives with its backend, so the face includes no backend.
std::unique_ptr<Audio> Audio::CreateOpenAl(std::string* error) { return OpenAlAudio::Open(error); }

}  // namespace engine
