#pragma once
// AudioManager: every sound of the game, the music included, played by name.
//
// One manager for the whole run, reachable through `instance`: the first one
// created keeps the job and marks its object to survive scene loads; a later
// copy (a scene that carries one too) destroys its own object. At creation
// each entry of `sounds` gets an AudioSource of its own on this object,
// routed to `mixerGroup`; volume and pitch are set only when a sound plays.
//
// Every play draws a fresh loudness volumeMult × volume × (1 + a) and pitch
// pitch × (1 + b), a and b uniform within ±variance/2 (engine::Random, so a
// seeded run repeats), so a sound heard many times in a row never sounds
// quite the same. Fades are tween sequences on game time, one per entry
// (`sourceSequence`); any later play or stop kills the running one without
// completing it, so an old fade-out never stops a sound played again.
//
// Names are compared exactly; the first entry with the name wins. An unknown
// name logs "Sound: <name> not found!" and does nothing. Times are seconds.
// The general effects loudness is the listener's volume, not this manager's.
// Main thread only.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "game/atmosphere/Sound.h"
#include "game/core/GameHooks.h"

class AudioManager final : public engine::Component, public GameAudioHook {
    ZARNEL_COMPONENT(AudioManager)
public:
    // The one live manager; null until one is created, and again once its
    // object is gone.
    static inline engine::SessionRef<AudioManager> instance;

    std::shared_ptr<engine::AudioMixerGroup> mixerGroup;
    std::vector<Sound> sounds;

    void Awake() override;

    void Play(std::string_view sound) override;
    // Fades in from silence to a freshly drawn loudness over `time` seconds.
    void Play(std::string_view sound, float time);
    void Stop(std::string_view sound);
    // Fades out over `time` seconds, then stops.
    void Stop(std::string_view sound, float time);
    void Pause(std::string_view sound);
    void Unpause(std::string_view sound);
    // Sets the entry's multiplier and its source's volume (volume ×
    // volumeMult, no variance) at once.
    void SetVolume(std::string_view sound, float volumeMult) override;
    // The entry's source, or null (unknown name, or a manager that gave way).
    engine::AudioSource* GetSource(std::string_view sound);

private:
    // The first entry called `sound` whose source is alive; the warning and
    // null when no entry has the name (or the manager gave way to another).
    Sound* Find(std::string_view sound);
    static float DrawLoudness(const Sound& s);
    static float DrawPitch(const Sound& s);
};
