// AudioManager on the null audio backend (and once on OpenAL Soft's null
// driver): lookup by name, the spread of loudness and pitch, fades on game
// time, pause, the music multiplier, unknown names, the single instance and
// the shipped prefab. Frames are 1/60 s of simulated time.
#include <AL/al.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/LoadContext.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "game/atmosphere/AudioManager.h"
#include "tests/support/EngineTest.h"

namespace {

// Builds AudioManager objects in a real engine world, calls them by sound name and reads the
// outcome back from their sources, the audio backend and the log. The fixture puts the tween
// system, a backend and a fixed random seed in place first, because a manager takes its sources as
// it wakes. Fades and playback positions then move only while frames run, so checks made straight
// after a call show its immediate effect. One manager may live at a time, which is why the
// table-driven tests start afresh for each row. Many expected numbers rest on an entry's default
// volume of 0.75 and pitch of 1.
constexpr float kFrame = 1.f / 60.f;

// Seconds of silence at 8 kHz: long enough to outlast every fade below.
std::shared_ptr<engine::AudioClip> SilentClip(float seconds, const char* name) {
    // The sample count is seconds times 8000, so the 4 s clips used here hold 32000 zero samples.
    // A failed build is reported with its error, but the empty pointer is still returned.
    std::string error;
    auto clip = engine::AudioClip::FromSamples(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 8000.f), 0),
                                               1, 8000, name, &error);
    EXPECT_TRUE(clip) << error;
    return clip;
}

// One variance serves both loudness and pitch. Fields not set here keep their defaults, and the
// tests count on those: volume 0.75, multiplier 1, pitch 1.
Sound Entry(const char* name, float variance = 0.f) {
    Sound s;
    s.name = name;
    s.clip = SilentClip(4.f, name);
    s.volumeVariance = variance;
    s.pitchVariance = variance;
    return s;
}

// Must match the manager's log line to the letter, since the tests search the log for this text.
std::string NotFound(const std::string& name) { return "Sound: " + name + " not found!"; }

class AudioManagerTest : public enginetest::QuietEngineTest {
protected:
    // The raw pointer is taken before the move, because Audio owns the backend afterwards and the
    // unique_ptr is empty. The fixed seed makes the random draws the same on each run.
    void SetUp() override {
        engine::TweenSystem::Install();
        auto backend = std::make_unique<engine::NullAudio>();
        null_ = backend.get();
        engine::Audio::Use(std::move(backend));
        engine::Random::InitState(20261223);
        group_ = std::make_shared<engine::AudioMixerGroup>();
        group_->name = "Master";
    }

    // A manager whose fields are set before it wakes, as a loaded scene has them.
    AudioManager* Make(std::vector<Sound> sounds, const char* objectName = "AudioManager") {
        engine::World& world = engine::World::Get();
        // The batch holds back waking until EndBatch, so the manager finds its mixer group and
        // sounds already filled in. Without it the manager would wake with an empty list and make
        // no sources.
        world.BeginBatch();
        engine::GameObject* go = world.CreateGameObject(objectName);
        auto* m = go->AddComponent<AudioManager>();
        m->mixerGroup = group_;
        m->sounds = std::move(sounds);
        world.EndBatch();
        return m;
    }
    static void Frames(int n) { RunFrames(n); }
    // Rounds to whole frames: 0.25 s is 15 frames and 0.35 s is 21. Plain truncation could lose a
    // frame when the float division lands just below a whole number.
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }

    // Not owned. It is valid only while the null backend is the one in use, so the OpenAL test
    // clears it.
    engine::NullAudio* null_ = nullptr;
    std::shared_ptr<engine::AudioMixerGroup> group_;
};

TEST_F(AudioManagerTest, CreationGivesEveryEntryItsOwnRoutedSourceAndKeepsTheObject) {
    // Loop and priority are set on this entry and left at their defaults on the other, so the
    // comparisons below would show values that were not copied entry by entry.
    Sound music = Entry("mainMusic");
    music.loop = true;
    music.priority = 0;
    engine::World& world = engine::World::Get();
    world.BeginBatch();
    engine::GameObject* go = world.CreateGameObject("AudioManager");
    auto* stray = go->AddComponent<engine::AudioSource>();  // authored by mistake
    auto* m = go->AddComponent<AudioManager>();
    m->mixerGroup = group_;
    m->sounds = {music, Entry("fling")};
    world.EndBatch();
    // The Ref turns false once its component is destroyed, which a raw pointer could not show.
    engine::Ref<engine::AudioSource> strayRef(stray);
    Frames(1);

    EXPECT_EQ(AudioManager::instance.Get(), m);
    EXPECT_EQ(go->scene(), engine::World::kPersistentScene);
    EXPECT_FALSE(strayRef) << "a source that belongs to no entry goes";
    const auto sources = go->GetComponents<engine::AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const Sound& s = m->sounds[i];
        SCOPED_TRACE(s.name);
        // The object's sources stand in the order of the entries, so entry i owns component i.
        EXPECT_EQ(s.source.Get(), sources[i]);
        EXPECT_EQ(s.source->clip, s.clip);
        EXPECT_EQ(s.source->loop, s.loop);
        EXPECT_EQ(s.source->priority, s.priority);
        EXPECT_EQ(s.source->outputAudioMixerGroup, group_);
        EXPECT_FALSE(s.source->isPlaying()) << "nothing plays until asked";
    }
    // Switching an object off and on is where a source set to play on waking would start by
    // itself.
    go->SetActive(false);
    go->SetActive(true);
    EXPECT_FALSE(m->GetSource("mainMusic")->isPlaying()) << "switching the object on again plays nothing";
}

TEST_F(AudioManagerTest, TheFirstEntryWithTheExactNameIsTheOneThatPlays) {
    Sound first = Entry("fling");
    first.volume = 0.5f;
    Sound second = Entry("fling");
    second.volume = 0.25f;
    // The entry differing only in case comes first, so a search that ignored case would stop
    // there. The two exact matches have volumes 0.5 and 0.25, which tells them apart.
    AudioManager* m = Make({Entry("Fling"), first, second});
    engine::AudioSource* upper = m->sounds[0].source.Get();
    engine::AudioSource* a = m->sounds[1].source.Get();
    engine::AudioSource* b = m->sounds[2].source.Get();

    // Played three times, so a manager that moved on to the next entry while the first was busy
    // would be caught.
    for (int i = 0; i < 3; ++i) m->Play("fling");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->volume, 0.5f);
    EXPECT_FALSE(b->isPlaying()) << "a later entry of the same name is never played";
    EXPECT_FALSE(upper->isPlaying()) << "names are compared with case";
    EXPECT_EQ(m->GetSource("fling"), a);
    EXPECT_EQ(m->GetSource("Fling"), upper);

    m->Play("FLING");
    EXPECT_FALSE(upper->isPlaying());
    EXPECT_TRUE(engine::Log::Contains(NotFound("FLING")));
}

// Many plays stay inside the spread, reach both halves of it, and differ.
TEST_F(AudioManagerTest, EveryPlayDrawsLoudnessAndPitchWithinTheVariance) {
    // The variance is the full width of the spread, half of it on each side: the limits are base ×
    // (1 ± variance / 2). With the defaults that is 0.75 × 0.95 = 0.7125 to 0.75 × 1.05 = 0.7875.
    // The multiplier scales the volume before the spread, so at half the limits are 0.35625 and
    // 0.39375; it leaves pitch alone.
    struct Case {
        const char* what;
        float volume, volumeMult, volumeVariance, pitch, pitchVariance;
        float volumeLo, volumeHi, pitchLo, pitchHi;
    };
    const Case cases[] = {
        {"defaults", 0.75f, 1.f, 0.1f, 1.f, 0.1f, 0.7125f, 0.7875f, 0.95f, 1.05f},
        {"music at half", 0.75f, 0.5f, 0.1f, 1.f, 0.1f, 0.35625f, 0.39375f, 0.95f, 1.05f},
        {"wide spread, low pitch", 0.5f, 1.f, 0.4f, 0.5f, 0.5f, 0.4f, 0.6f, 0.375f, 0.625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous row's manager must be gone first, or the new one would find the instance
        // taken and destroy itself.
        enginetest::StartCaseAfresh();
        Sound s = Entry("bounce");
        s.volume = c.volume;
        s.volumeMult = c.volumeMult;
        s.volumeVariance = c.volumeVariance;
        s.pitch = c.pitch;
        s.pitchVariance = c.pitchVariance;
        AudioManager* m = Make({s});
        engine::AudioSource* src = m->GetSource("bounce");
        std::vector<float> volumes, pitches;
        for (int i = 0; i < 400; ++i) {
            m->Play("bounce");
            volumes.push_back(src->volume);
            pitches.push_back(src->pitch);
            EXPECT_FLOAT_EQ(null_->Gain(src->voice()), src->volume) << "the device hears the draw at once";
            EXPECT_FLOAT_EQ(null_->Pitch(src->voice()), src->pitch);
        }
        const auto [vMin, vMax] = std::minmax_element(volumes.begin(), volumes.end());
        const auto [pMin, pMax] = std::minmax_element(pitches.begin(), pitches.end());
        // Allows for float rounding at the very ends of the range.
        constexpr float kEps = 1e-6f;
        EXPECT_GE(*vMin, c.volumeLo - kEps);
        EXPECT_LE(*vMax, c.volumeHi + kEps);
        EXPECT_GE(*pMin, c.pitchLo - kEps);
        EXPECT_LE(*pMax, c.pitchHi + kEps);
        // 400 uniform draws: each end of the range is reached within 10 %.
        const float vSpan = c.volumeHi - c.volumeLo, pSpan = c.pitchHi - c.pitchLo;
        // For the default row the span is 0.075, so the lowest draw must fall below 0.72 and the
        // highest rise above 0.78.
        EXPECT_LT(*vMin, c.volumeLo + 0.1f * vSpan);
        EXPECT_GT(*vMax, c.volumeHi - 0.1f * vSpan);
        EXPECT_LT(*pMin, c.pitchLo + 0.1f * pSpan);
        EXPECT_GT(*pMax, c.pitchHi - 0.1f * pSpan);
        // Loudness and pitch are separate draws, not one number used twice.
        int sameOrder = 0;
        // Counts the 399 steps in which loudness and pitch moved the same way. Separate draws
        // agree about half the time, near 200; one number used for both would give 399, and a
        // mirrored one 0.
        for (std::size_t i = 1; i < volumes.size(); ++i)
            sameOrder += (volumes[i] > volumes[i - 1]) == (pitches[i] > pitches[i - 1]);
        EXPECT_GT(sameOrder, 120);
        EXPECT_LT(sameOrder, 280);
    }
}

// The product is 0.6 × 0.5 = 0.3, and it must come out the same on each play, so no spread may
// leak in when the variance is zero.
TEST_F(AudioManagerTest, NoVarianceGivesExactlyTheBaseValues) {
    Sound s = Entry("win");
    s.volume = 0.6f;
    s.volumeMult = 0.5f;
    s.pitch = 1.25f;
    AudioManager* m = Make({s});
    for (int i = 0; i < 5; ++i) {
        m->Play("win");
        EXPECT_FLOAT_EQ(m->GetSource("win")->volume, 0.3f);
        EXPECT_FLOAT_EQ(m->GetSource("win")->pitch, 1.25f);
    }
}

// Loudness is drawn before pitch, so a replay of a seeded run hears the same.
TEST_F(AudioManagerTest, ASeededRunRepeatsItsDraws) {
    AudioManager* m = Make({Entry("bounce", 0.1f)});
    // These repeat the manager's own draws by hand: variance 0.1 means a range of ±0.05. They are
    // the first two numbers after the seed given in SetUp, so creating a manager must draw
    // nothing, or they would not match the play after the reseeding below.
    const float a = engine::Random::Range(-0.05f, 0.05f);
    const float b = engine::Random::Range(-0.05f, 0.05f);
    engine::Random::InitState(20261223);
    m->Play("bounce");
    EXPECT_FLOAT_EQ(m->GetSource("bounce")->volume, 0.75f * (1.f + a));
    EXPECT_FLOAT_EQ(m->GetSource("bounce")->pitch, 1.f + b);
    engine::Random::InitState(20261223);
    std::vector<float> first;
    for (int i = 0; i < 20; ++i) {
        m->Play("bounce");
        first.push_back(m->GetSource("bounce")->volume);
        first.push_back(m->GetSource("bounce")->pitch);
    }
    engine::Random::InitState(20261223);
    for (int i = 0; i < 20; ++i) {
        m->Play("bounce");
        // Each play stored two values, volume in the even slot and pitch in the odd one: play 3 is
        // at 6 and 7.
        EXPECT_FLOAT_EQ(m->GetSource("bounce")->volume, first[2 * i]);
        EXPECT_FLOAT_EQ(m->GetSource("bounce")->pitch, first[2 * i + 1]);
    }
}

TEST_F(AudioManagerTest, PlayRestartsFromTheBeginning) {
    AudioManager* m = Make({Entry("wave")});
    engine::AudioSource* src = m->GetSource("wave");
    m->Play("wave");
    Seconds(1.f);
    // Proves that the position had moved on, so the zero after the second play can only come from
    // a restart.
    ASSERT_GT(src->time(), 0.5f);
    m->Play("wave");
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.f);
}

TEST_F(AudioManagerTest, AFadeInRisesFromSilenceToTheDrawnLoudness) {
    AudioManager* m = Make({Entry("wave")});
    engine::AudioSource* src = m->GetSource("wave");
    m->Play("wave");
    Seconds(1.f);

    m->Play("wave", 1.f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.f) << "a playing sound restarts";
    EXPECT_FLOAT_EQ(src->volume, 0.f) << "from silence";
    EXPECT_TRUE(m->sounds[0].sourceSequence.IsActive());

    // Halfway through, only a broad band is checked, so the exact curve of the fade is left open.
    // A linear one would stand near 0.375.
    Seconds(0.5f);
    EXPECT_GT(src->volume, 0.3f);
    EXPECT_LT(src->volume, 0.75f);
    // Brings the total to 66 frames, six past the end of the fade, so the sequence has finished
    // and let go of the volume.
    Seconds(0.6f);
    EXPECT_NEAR(src->volume, 0.75f, 1e-5f);
    EXPECT_FALSE(m->sounds[0].sourceSequence.IsActive());
    EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioManagerTest, PlayDuringAFadeInStopsTheFadeAtAFreshFullLoudness) {
    AudioManager* m = Make({Entry("wave")});
    engine::AudioSource* src = m->GetSource("wave");
    m->Play("wave", 2.f);
    Seconds(0.5f);
    ASSERT_LT(src->volume, 0.7f);
    m->Play("wave");
    EXPECT_FLOAT_EQ(src->volume, 0.75f);
    Frames(1);
    EXPECT_FLOAT_EQ(src->volume, 0.75f) << "the fade stopped where it was";
    // The old 2 s fade had 1.5 s left, so this wait runs past its end and would show a late write
    // from it.
    Seconds(2.f);
    EXPECT_FLOAT_EQ(src->volume, 0.75f) << "the old fade no longer writes";
}

TEST_F(AudioManagerTest, AFadeOutLowersTheVolumeThenStops) {
    AudioManager* m = Make({Entry("wave")});
    engine::AudioSource* src = m->GetSource("wave");
    m->Play("wave");
    m->Stop("wave", 0.5f);
    Seconds(0.25f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_LT(src->volume, 0.75f);
    EXPECT_GT(src->volume, 0.f);
    // The fade has now had 0.6 s for its 0.5 s. The sound has 4 s of samples, so only the fade's
    // own stop can have ended it.
    Seconds(0.35f);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.f) << "stopped, not paused";
}

// Whatever comes after a fade-out ends it without the stop.
TEST_F(AudioManagerTest, AFadeOutCutShortNeverStopsTheSound) {
    struct Case {
        const char* what;
        void (*after)(AudioManager&);
        bool playing;
    };
    const Case cases[] = {
        {"Play", [](AudioManager& m) { m.Play("wave"); }, true},
        {"Play with a fade", [](AudioManager& m) { m.Play("wave", 0.2f); }, true},
        {"Stop at once, then Play",
         [](AudioManager& m) {
             m.Stop("wave");
             m.Play("wave");
         },
         true},
        {"a new fade-out", [](AudioManager& m) { m.Stop("wave", 2.f); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::StartCaseAfresh();
        AudioManager* m = Make({Entry("wave")});
        engine::AudioSource* src = m->GetSource("wave");
        m->Play("wave");
        m->Stop("wave", 0.5f);
        Seconds(0.25f);
        c.after(*m);
        // The calls above came at 0.25 s, so this wait passes the point at 0.5 s where the first
        // fade-out would have stopped the sound.
        Seconds(0.5f);
        EXPECT_EQ(src->isPlaying(), c.playing);
        // A new fade-out of 2 s is still running here and its volume is in motion, so that row
        // checks only that the sound plays. In the other rows the volume must be back at 0.75.
        if (c.playing && !m->sounds[0].sourceSequence.IsActive()) {
            EXPECT_FLOAT_EQ(src->volume, 0.75f);
        }
    }
}

TEST_F(AudioManagerTest, StopEndsAFadeInWhereItStands) {
    AudioManager* m = Make({Entry("wave")});
    engine::AudioSource* src = m->GetSource("wave");
    m->Play("wave", 1.f);
    Seconds(0.5f);
    m->Stop("wave");
    const float held = src->volume;
    EXPECT_FALSE(src->isPlaying());
    // Longer than the half second the fade-in had left, so a fade still alive would have raised
    // the volume.
    Seconds(1.f);
    EXPECT_FLOAT_EQ(src->volume, held);
    EXPECT_FALSE(m->sounds[0].sourceSequence.IsActive());
}

TEST_F(AudioManagerTest, PauseHoldsAPlayingSoundAndUnpauseResumesIt) {
    AudioManager* m = Make({Entry("mainMusic")});
    engine::AudioSource* src = m->GetSource("mainMusic");

    m->Pause("mainMusic");
    EXPECT_EQ(src->state(), engine::PlayState::Stopped) << "pausing a stopped sound does nothing";
    m->Unpause("mainMusic");
    EXPECT_EQ(src->state(), engine::PlayState::Stopped) << "and resuming it does not start it";

    m->Play("mainMusic");
    Seconds(0.5f);
    m->Pause("mainMusic");
    EXPECT_EQ(src->state(), engine::PlayState::Paused);
    const float at = src->time();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(src->time(), at);

    m->Unpause("mainMusic");
    EXPECT_EQ(src->state(), engine::PlayState::Playing);
    EXPECT_FLOAT_EQ(src->time(), at) << "resumed where it was";
    Seconds(0.5f);
    // By now the position is about half a second past the pause. A restart would put it back to
    // zero, and the limit of 0.4 leaves room for frame steps.
    m->Unpause("mainMusic");
    EXPECT_GT(src->time(), at + 0.4f) << "unpausing a playing sound does not restart it";
}

TEST_F(AudioManagerTest, SetVolumeSetsTheMusicAtOnceAndCentresLaterDraws) {
    AudioManager* m = Make({Entry("mainMusic", 0.1f)});
    engine::AudioSource* src = m->GetSource("mainMusic");
    m->Play("mainMusic");  // the settings screen moves the slider while the music plays
    m->SetVolume("mainMusic", 0.5f);
    EXPECT_FLOAT_EQ(m->sounds[0].volumeMult, 0.5f);
    // The plain product 0.75 × 0.5 = 0.375, where a play would add its spread. The later plays
    // spread around this new centre, from 0.35625 to 0.39375.
    EXPECT_FLOAT_EQ(src->volume, 0.375f) << "no variance on a volume change";
    EXPECT_FLOAT_EQ(null_->Gain(src->voice()), 0.375f) << "heard at once, not at the end of the frame";
    for (int i = 0; i < 50; ++i) {
        m->Play("mainMusic");
        EXPECT_GE(src->volume, 0.35625f - 1e-6f);
        EXPECT_LE(src->volume, 0.39375f + 1e-6f);
    }
}

TEST_F(AudioManagerTest, AMultiplierThatIsNotANumberNeverReachesTheSource) {
    AudioManager* m = Make({Entry("mainMusic")});
    engine::AudioSource* src = m->GetSource("mainMusic");
    m->SetVolume("mainMusic", 0.4f);
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        // Emptied for each bad value, so the count of one below belongs to this call alone.
        engine::Log::ClearBuffer();
        m->SetVolume("mainMusic", bad);
        EXPECT_FLOAT_EQ(m->sounds[0].volumeMult, 0.4f);
        EXPECT_FLOAT_EQ(src->volume, 0.3f);
        EXPECT_EQ(engine::Log::Count("not a number"), 1u);
        // A bad multiplier that had been stored would surface at the next play, so the volume must
        // still be 0.75 × 0.4 = 0.3.
        m->Play("mainMusic");
        EXPECT_FLOAT_EQ(src->volume, 0.3f);
    }
}

TEST_F(AudioManagerTest, AnUnknownNameIsReportedAndChangesNothing) {
    AudioManager* m = Make({Entry("fling")});
    engine::AudioSource* src = m->GetSource("fling");
    m->Play("fling");
    Seconds(0.25f);
    // Taken after a quarter second of play, so that a restart or a volume change would be visible.
    // No frame runs before the comparison, so both values must match as they stand.
    const float volume = src->volume, time = src->time();
    engine::Log::ClearBuffer();

    m->Play("wave");
    m->Play("wave", 0.3f);
    m->Stop("wave");
    m->Stop("wave", 0.3f);
    m->Pause("wave");
    m->Unpause("wave");
    m->SetVolume("wave", 0.1f);
    EXPECT_EQ(m->GetSource("wave"), nullptr);
    m->Play("");

    // Eight calls used this name, GetSource among them, and each must report it once.
    EXPECT_EQ(engine::Log::Count(NotFound("wave")), 8u);
    EXPECT_EQ(engine::Log::Count(NotFound("")), 1u);
    // The calls with a fade time must not start a tween for a sound that does not exist.
    EXPECT_EQ(engine::Tweens::Count(), 0u);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->volume, volume);
    EXPECT_FLOAT_EQ(src->time(), time);
}

TEST_F(AudioManagerTest, ALaterManagerDestroysItsOwnObjectAndLeavesTheFirstInCharge) {
    AudioManager* first = Make({Entry("fling")});
    AudioManager* second = Make({Entry("fling"), Entry("win")}, "AudioManager (scene copy)");
    engine::Ref<engine::GameObject> secondObject(&second->gameObject());
    EXPECT_FALSE(secondObject) << "destroyed at once";
    EXPECT_EQ(AudioManager::instance.Get(), first);
    Frames(1);
    // The first manager has one entry. The copy's two would have made it three sources.
    EXPECT_EQ(engine::AudioSource::All().size(), 1u) << "the copy made no sources";
    first->Play("fling");
    EXPECT_TRUE(first->GetSource("fling")->isPlaying());

    // Once the first is gone, the next manager takes over.
    engine::World::Get().Destroy(&first->gameObject());
    Frames(1);
    EXPECT_EQ(AudioManager::instance.Get(), nullptr);
    AudioManager* third = Make({Entry("win")});
    EXPECT_EQ(AudioManager::instance.Get(), third);
}

TEST_F(AudioManagerTest, TheManagerAndItsFadesOutliveASceneLoad) {
    AudioManager* m = Make({Entry("wave")});
    // An ordinary object gives the sweep below something to remove.
    engine::World::Get().CreateGameObject("Level thing");
    m->Play("wave", 1.f);
    engine::World& world = engine::World::Get();
    // What a scene switch does to everything not kept: it goes.
    std::vector<engine::GameObject*> doomed;
    // The objects are gathered first and destroyed afterwards, since destroying them changes the
    // list being walked.
    for (const auto& go : world.Objects())
        if (go->scene() != engine::World::kPersistentScene) doomed.push_back(go.get());
    for (engine::GameObject* go : doomed) world.Destroy(go);
    // Runs past the end of the 1 s fade, so full loudness shows that the tween kept working after
    // the sweep.
    Seconds(1.1f);
    ASSERT_EQ(AudioManager::instance.Get(), m);
    EXPECT_NEAR(m->GetSource("wave")->volume, 0.75f, 1e-5f);
}

// The shipped prefab: the names the game plays, each with its generated clip.
TEST_F(AudioManagerTest, TheShippedPrefabHoldsEverySoundTheGamePlays) {
    engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
    engine::LoadContext ctx;
    std::shared_ptr<engine::Prefab> prefab;
    // Loading throws when a file is missing or refused; catching it here turns that into a failure
    // that says how the sounds are made.
    try {
        prefab = engine::AssetCache::Load<engine::Prefab>("content/prefabs/AudioManager.json", ctx);
    } catch (const std::exception& e) {
        FAIL() << e.what() << " (the sounds are built by the zarnel_content target)";
    }
    ASSERT_TRUE(prefab);
    engine::GameObject* go = prefab->Instantiate();
    auto* m = go->GetComponent<AudioManager>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(AudioManager::instance.Get(), m);
    ASSERT_TRUE(m->mixerGroup);
    EXPECT_EQ(m->mixerGroup->name, "Master");
    for (const char* name : {"mainMusic", "fling", "bounce", "death", "win", "wave"}) {
        SCOPED_TRACE(name);
        engine::AudioSource* src = m->GetSource(name);
        ASSERT_NE(src, nullptr);
        ASSERT_TRUE(src->clip);
        EXPECT_GT(src->clip->length(), 0.f);
        EXPECT_EQ(src->outputAudioMixerGroup, m->mixerGroup);
    }
    EXPECT_TRUE(m->GetSource("mainMusic")->loop);
    EXPECT_TRUE(m->GetSource("wave")->loop) << "an air field holds its sound as long as the ball is inside";
    EXPECT_FALSE(m->GetSource("fling")->loop);
    // Covers the lookups above as well, since GetSource logs a name it does not find.
    EXPECT_FALSE(engine::Log::Contains("not found!"));
}

// The same draws and fades reach a real OpenAL Soft source.
TEST_F(AudioManagerTest, OnOpenAlTheDeviceHearsTheDrawsAndTheFade) {
    setenv("ALSOFT_DRIVERS", "null", 1);  // read once per process, at the first call
    std::string error;
    std::unique_ptr<engine::OpenAlAudio> backend = engine::OpenAlAudio::Open(&error);
    ASSERT_TRUE(backend) << error;
    engine::OpenAlAudio* al = backend.get();
    // The swap comes before the manager is made, so its sources get their voices from this
    // backend.
    engine::Audio::Use(std::move(backend));
    null_ = nullptr;

    AudioManager* m = Make({Entry("bounce", 0.1f)});
    engine::AudioSource* src = m->GetSource("bounce");
    // Asks OpenAL itself for the value. The start value of -1 is no valid gain or pitch, so a
    // query that wrote nothing cannot pass for a reading.
    auto alF = [&](ALenum param) {
        ALfloat v = -1.f;
        alGetSourcef(al->NativeSource(src->voice()), param, &v);
        return v;
    };
    m->Play("bounce");
    ASSERT_NE(al->NativeSource(src->voice()), 0u);
    EXPECT_FLOAT_EQ(alF(AL_GAIN), src->volume);
    EXPECT_FLOAT_EQ(alF(AL_PITCH), src->pitch);
    EXPECT_GE(alF(AL_GAIN), 0.7125f - 1e-6f);
    EXPECT_LE(alF(AL_GAIN), 0.7875f + 1e-6f);

    m->Stop("bounce", 0.2f);
    Seconds(0.1f);
    // Below the lowest loudness a play can draw, so whatever the draw was, the fade must have
    // reached the device.
    EXPECT_LT(alF(AL_GAIN), 0.7125f);
    EXPECT_FLOAT_EQ(alF(AL_GAIN), src->volume);
    Seconds(0.2f);
    ALint state = 0;
    alGetSourcei(al->NativeSource(src->voice()), AL_SOURCE_STATE, &state);
    // Accepts any state but playing, because what matters is that the device has gone quiet along
    // with the source.
    EXPECT_NE(state, AL_PLAYING);
    EXPECT_FALSE(src->isPlaying());
}

}  // namespace
