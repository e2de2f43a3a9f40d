#include "game/atmosphere/AudioManager.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"

ZARNEL_REGISTER(AudioManager, "AudioManager") {
    b.Field("mixerGroup", &AudioManager::mixerGroup).Field("sounds", &AudioManager::sounds);
}

namespace {

// A gain or rate that is not a number would reach the device as garbage
// (NaN survives clamping); silence and the recorded rate are the safe reading.
float FiniteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// A volume tween on one source; it dies quietly with the source's object.
engine::TweenHandle TweenVolume(engine::AudioSource& source, float end, float seconds) {
    engine::Ref<engine::AudioSource> ref(source);
    return engine::Tween::To<float>([ref] { return ref ? ref->volume : 0.f; },
                                    [ref](float v) {
                                        if (ref) ref->SetVolume(v);
                                    },
                                    end, seconds)
        .SetTarget(source);
}

void KillFade(Sound& s) {
    s.sourceSequence.Kill(false);  // a dead or null handle ignores it
    s.sourceSequence = engine::Sequence();
}

}  // namespace

void AudioManager::Awake() {
    if (AudioManager* first = instance.Get(); first && first != this) {
        engine::World::Get().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(gameObject());

    // Sources already on the object belong to no entry; they go at the end of
    // the frame, and the ones made below are not among them.
    for (engine::AudioSource* old : gameObject().GetComponents<engine::AudioSource>())
        engine::World::Get().Destroy(old);

    for (Sound& s : sounds) {
        engine::AudioSource* source = gameObject().AddComponent<engine::AudioSource>();
        // Sounds play when the game asks, never because the object was
        // switched off and on again.
        source->playOnAwake = false;
        source->SetClip(s.clip);
        source->SetLoop(s.loop);
        source->SetPriority(s.priority);
        source->SetOutputAudioMixerGroup(mixerGroup);
        s.source = source;
    }
}

Sound* AudioManager::Find(std::string_view sound) {
    for (Sound& s : sounds) {
        if (s.name != sound) continue;
        if (!s.source) break;  // a manager that gave way has no sources
        return &s;
    }
    engine::Log::Warning("Sound: " + std::string(sound) + " not found!");
    return nullptr;
}

float AudioManager::DrawLoudness(const Sound& s) {
    const float half = s.volumeVariance / 2.f;
    const float a = engine::Random::Range(-half, half);
    return FiniteOr(s.volumeMult * s.volume * (1.f + a), 0.f);
}

float AudioManager::DrawPitch(const Sound& s) {
    const float half = s.pitchVariance / 2.f;
    const float b = engine::Random::Range(-half, half);
    return FiniteOr(s.pitch * (1.f + b), 1.f);
}

void AudioManager::Play(std::string_view sound) {
    Sound* s = Find(sound);
    if (!s) return;
    // Loudness is drawn before pitch, so a seeded run repeats draw for draw.
    s->source->SetVolume(DrawLoudness(*s));
    s->source->SetPitch(DrawPitch(*s));
    KillFade(*s);
    s->source->Play();
}

void AudioManager::Play(std::string_view sound, float time) {
    Sound* s = Find(sound);
    if (!s) return;
    const float target = DrawLoudness(*s);
    s->source->SetPitch(DrawPitch(*s));
    KillFade(*s);
    engine::Sequence fade = engine::Sequence::Create();
    s->source->Play();
    s->source->SetVolume(0.f);
    fade.Append(TweenVolume(*s->source, target, time));
    s->sourceSequence = fade;
}

void AudioManager::Stop(std::string_view sound) {
    Sound* s = Find(sound);
    if (!s) return;
    KillFade(*s);
    s->source->Stop();
}

void AudioManager::Stop(std::string_view sound, float time) {
    Sound* s = Find(sound);
    if (!s) return;
    KillFade(*s);
    engine::Ref<engine::AudioSource> ref = s->source;
    // Only a fade that runs to its end stops the sound; a later Play or Stop
    // kills it without completing, so its OnComplete never fires.
    s->sourceSequence = engine::Sequence::Create().Append(TweenVolume(*s->source, 0.f, time)).OnComplete([ref] {
        if (ref) ref->Stop();
    });
}

void AudioManager::Pause(std::string_view sound) {
    Sound* s = Find(sound);
    if (s && s->source->isPlaying()) s->source->Pause();
}

void AudioManager::Unpause(std::string_view sound) {
    Sound* s = Find(sound);
    if (s && !s->source->isPlaying()) s->source->UnPause();
}

void AudioManager::SetVolume(std::string_view sound, float volumeMult) {
    Sound* s = Find(sound);
    if (!s) return;
    if (!std::isfinite(volumeMult)) {
        // A slider with a maximum of 0 divides by zero; keep the level we had.
        engine::Log::Warning("Sound: " + s->name + " volume multiplier " + std::to_string(volumeMult) +
                             " is not a number; kept " + std::to_string(s->volumeMult));
        return;
    }
    s->volumeMult = volumeMult;
    s->source->SetVolume(FiniteOr(s->volume * volumeMult, 0.f));
}

engine::AudioSource* AudioManager::GetSource(std::string_view sound) {
    Sound* s = Find(sound);
    return s ? s->source.Get() : nullptr;
}
