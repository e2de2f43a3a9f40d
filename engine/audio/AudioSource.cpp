/*
 * Drives one backend voice per source and shares out the voices when they run short. A source
 * takes a voice on its first Play and keeps it after Stop, until it is destroyed, another source
 * takes the voice over, or the backend is switched. The applied fields remember what the voice was
 * last given, so the setters and Sync call the backend only on a difference. Sources of a session
 * stand in one list, which the search for a voice, the group gain refresh and the backend switch
 * all walk.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"

namespace engine {

ZARNEL_REGISTER(AudioSource, "AudioSource") {
    b.Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("priority", &AudioSource::priority)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("mute", &AudioSource::mute);
}

namespace {

struct LiveSources {
    std::vector<AudioSource*> sources;
};
// Holds plain pointers without ownership: the constructor adds a source and the destructor removes
// it.
std::vector<AudioSource*>& Sources() { return SessionState::Current().Get<LiveSources>().sources; }

// A volume that is not finite becomes silence, whereas a bad pitch or group gain becomes the
// neutral 1.
float ClampVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
float ClampPitch(float p) {
    return std::isfinite(p) ? std::clamp(p, AudioSource::kMinPitch, AudioSource::kMaxPitch) : 1.f;
}
int ClampPriority(int p) { return std::clamp(p, 0, AudioSource::kLowestPriority); }
float GroupGain(const AudioMixerGroup* group) {
    if (!group) return 1.f;
    return std::isfinite(group->gain) ? std::clamp(group->gain, 0.f, AudioMixerGroup::kMaxGain) : 1.f;
}

}  // namespace

AudioSource::AudioSource() {
    Sources().push_back(this);
    // Sources need the per-frame step (clip ends, the null backend's clock)
    // whoever made them: no app or test has to remember it.
    AudioSystem::Install();
}

AudioSource::~AudioSource() {
    ReleaseVoice();
    // std::erase keeps the order of the remaining sources, so the list stays in creation order.
    std::erase(Sources(), this);
}

const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

float AudioSource::EffectiveGain() const {
    return mute ? 0.f : ClampVolume(volume) * GroupGain(outputAudioMixerGroup.get());
}

// ---- setters: each reaches the voice at once ----

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
    clip = std::move(value);
    // Without a voice the new clip just waits in the field; AcquireVoice hands it over through
    // ApplyAll.
    if (voice_) ApplyClip();
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    if (voice_ && appliedLoop_ != loop) {
        Audio::Get().SetLooping(voice_, loop);
        appliedLoop_ = loop;
    }
}

// Nothing goes to the backend here: priority is only read when AcquireVoice looks for a voice to
// take.
void AudioSource::SetPriority(int value) { priority = ClampPriority(value); }

void AudioSource::SetVolume(float value) {
    volume = ClampVolume(value);
    if (!voice_) return;
    // Compares the product, not the volume alone: volume 0.5 in a group of gain 2 gives 1, and a
    // muted source stays at 0 whatever its volume.
    const float gain = EffectiveGain();
    if (gain != appliedGain_) {
        Audio::Get().SetGain(voice_, gain);
        appliedGain_ = gain;
    }
}

void AudioSource::SetPitch(float value) {
    pitch = ClampPitch(value);
    if (voice_ && pitch != appliedPitch_) {
        Audio::Get().SetPitch(voice_, pitch);
        appliedPitch_ = pitch;
    }
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> value) {
    outputAudioMixerGroup = std::move(value);
    // SetVolume with the unchanged volume works out the whole gain again, so the new group counts
    // at once.
    SetVolume(volume);
}

void AudioSource::SetMute(bool value) {
    mute = value;
    SetVolume(volume);
}

// ---- playback ----

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::EngineWarning("AudioSource on '" + name() + "': cannot play a disabled audio source");
        return;
    }
    if (!clip) {
        Log::EngineWarning("AudioSource on '" + name() + "': no clip to play");
        return;
    }
    // A voice kept from an earlier play is reused; a new one is sought only when there is none.
    if (!voice_ && !AcquireVoice()) return;
    // Fields written directly this frame count from this play on.
    Sync();
    Audio::Get().Play(voice_);
}

void AudioSource::Stop() {
    if (voice_) Audio::Get().Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_) Audio::Get().Pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_) Audio::Get().Resume(voice_);
}

PlayState AudioSource::state() const { return voice_ ? Audio::Get().State(voice_) : PlayState::Stopped; }

float AudioSource::time() const { return voice_ ? Audio::Get().Time(voice_) : 0.f; }

void AudioSource::SetTime(float seconds) {
    if (voice_) Audio::Get().Seek(voice_, seconds);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

// ---- voices ----

bool AudioSource::AcquireVoice() {
    Audio& audio = Audio::Get();
    voice_ = audio.CreateVoice();
    if (!voice_) {
        // Every voice is taken: a stopped source needs none, and after those
        // the least important sound gives way.
        AudioSource* victim = nullptr;
        // The first stopped holder in creation order gives way, whatever its priority, since
        // losing the voice cuts off no sound.
        for (AudioSource* s : Sources())
            if (s != this && s->voice_ && audio.State(s->voice_) == PlayState::Stopped) {
                victim = s;
                break;
            }
        if (!victim) {
            // Starting from this source's own priority with a strict comparison means equals never
            // displace each other. At 128 against holders of 128, 200 and 256, `least` climbs to
            // 200 and then 256, and the last one is the victim. Paused holders count here as well
            // as playing ones.
            int least = ClampPriority(priority);
            for (AudioSource* s : Sources())
                if (s != this && s->voice_ && ClampPriority(s->priority) > least) {
                    least = ClampPriority(s->priority);
                    victim = s;
                }
        }
        if (victim) {
            // The victim has to give its voice back before CreateVoice can succeed for this
            // source.
            victim->ReleaseVoice();
            voice_ = audio.CreateVoice();
        }
    }
    if (!voice_) {
        // The flag holds back repeated warnings until a voice is obtained again, so each run of
        // failures logs once.
        if (!noVoiceLogged_)
            Log::EngineWarning("AudioSource on '" + name() +
                               "': every voice is taken by sounds at least as important; it stays silent");
        noVoiceLogged_ = true;
        return false;
    }
    noVoiceLogged_ = false;
    ApplyAll();
    return true;
}

void AudioSource::ReleaseVoice() {
    if (!voice_) return;
    Audio::Get().DestroyVoice(voice_);
    // With the id at 0 the source reads as stopped at time 0, and its next Play has to acquire a
    // voice again.
    voice_ = 0;
    appliedClip_ = nullptr;
}

void AudioSource::ApplyClip() {
    Audio::Get().SetClip(voice_, clip);
    appliedClip_ = clip.get();
}

// A new voice knows none of this source's settings, so they are all sent without comparing them
// with the applied values, which may stem from an earlier voice.
void AudioSource::ApplyAll() {
    Audio& audio = Audio::Get();
    ApplyClip();
    appliedLoop_ = loop;
    audio.SetLooping(voice_, loop);
    appliedPitch_ = ClampPitch(pitch);
    audio.SetPitch(voice_, appliedPitch_);
    appliedGain_ = EffectiveGain();
    audio.SetGain(voice_, appliedGain_);
}

void AudioSource::Sync() {
    if (!voice_) return;
    Audio& audio = Audio::Get();
    // Compares addresses, so only a different clip object counts as a change. It must not run
    // needlessly, because a new clip stops the voice.
    if (clip.get() != appliedClip_) ApplyClip();
    if (loop != appliedLoop_) {
        audio.SetLooping(voice_, loop);
        appliedLoop_ = loop;
    }
    // Compares the clamped value: a pitch field left at 5 settles at 3 and is not sent again every
    // frame.
    if (const float p = ClampPitch(pitch); p != appliedPitch_) {
        audio.SetPitch(voice_, p);
        appliedPitch_ = p;
    }
    if (const float g = EffectiveGain(); g != appliedGain_) {
        audio.SetGain(voice_, g);
        appliedGain_ = g;
    }
}

void AudioSource::RefreshGains(const AudioMixerGroup* group) {
    for (AudioSource* s : Sources())
        if (s->voice_ && s->outputAudioMixerGroup.get() == group) s->SetVolume(s->volume);
}

std::vector<AudioSource::Snapshot> AudioSource::ReleaseAllVoices() {
    std::vector<Snapshot> snapshots;
    snapshots.reserve(Sources().size());
    for (AudioSource* s : Sources()) {
        // State and time must be read before the release, which would make them stopped and 0.
        // Sources without a voice get an entry too, so that indexes match the list.
        snapshots.push_back({s->state(), s->time()});
        s->ReleaseVoice();
    }
    return snapshots;
}

void AudioSource::RestoreAllVoices(const std::vector<Snapshot>& snapshots) {
    const std::vector<AudioSource*>& sources = Sources();
    // Snapshots pair with sources by position, so no source may be made or destroyed between
    // release and restore.
    for (std::size_t i = 0; i < sources.size() && i < snapshots.size(); ++i) {
        AudioSource* s = sources[i];
        const Snapshot& snap = snapshots[i];
        // Stopped sources take no voice here; they get one at their next Play.
        if (snap.state == PlayState::Stopped || !s->clip || !s->AcquireVoice()) continue;
        Audio& audio = Audio::Get();
        // The order matters: Play starts from the beginning, Seek has no effect on a stopped
        // voice, and Pause only holds a playing one.
        audio.Play(s->voice_);
        audio.Seek(s->voice_, snap.time);
        if (snap.state == PlayState::Paused) audio.Pause(s->voice_);
    }
}

}  // namespace engine
