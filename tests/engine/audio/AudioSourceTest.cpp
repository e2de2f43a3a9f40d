// AudioSource on the null backend: the state machine, the clock, the values
// a device would be given, voices and backend switches. Frames are 1/60 s.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {
using audiotest::ToneClip;

// Expected times are written as multiples of this, so a row reads as a number of frames.
constexpr float kFrame = 1.f / 60.f;

// Gives each test a fresh null backend and one stopped source with a 0.5 s clip, which is 30
// frames at pitch 1.
class AudioSourceTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        UseNull(Audio::kDefaultMaxVoices);
        source_ = Make("Speaker", ToneClip(0.5));
    }

    // Audio takes ownership of the backend, so the raw pointer is taken before the move. Switching
    // backends through this helper keeps `null_` on the current one; after a direct Audio::Use it
    // would still point at the old one.
    void UseNull(int voices) {
        auto backend = std::make_unique<NullAudio>(voices);
        null_ = backend.get();
        Audio::Use(std::move(backend));
    }
    // The clip is set after the component is added, so playOnAwake finds nothing to play and the
    // source comes back stopped. The pointer is borrowed, because the world's object holds the
    // component.
    AudioSource* Make(const char* name, std::shared_ptr<AudioClip> clip, int priority = AudioSource::kDefaultPriority) {
        AudioSource* s = World::Get().CreateGameObject(name)->AddComponent<AudioSource>();
        s->SetClip(std::move(clip));
        s->SetPriority(priority);
        return s;
    }
    static void Frames(int n) { RunFrames(n); }

    NullAudio* null_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlayPauseResumeStopFollowTheStateMachine) {
    struct Step {
        const char* action;
        int frames;  // run after the action
        PlayState state;
        float time;  // seconds into the 0.5 s clip
    };
    // The steps run on one source without a reset, so each row depends on those before it. Play, 6
    // frames, Pause, 6 frames, UnPause, 6 frames gives 12 frames of sound, as the paused ones do
    // not count. No row gets near the clip's 30 frames, so Stopped always comes from an action.
    const Step script[] = {
        {"Play", 6, PlayState::Playing, 6 * kFrame},
        {"Pause", 6, PlayState::Paused, 6 * kFrame},
        {"UnPause", 6, PlayState::Playing, 12 * kFrame},
        {"Play", 3, PlayState::Playing, 3 * kFrame},  // a playing source restarts
        {"Pause", 0, PlayState::Paused, 3 * kFrame},
        {"Play", 3, PlayState::Playing, 3 * kFrame},     // so does a paused one
        {"UnPause", 1, PlayState::Playing, 4 * kFrame},  // resuming a playing source changes nothing
        {"Stop", 3, PlayState::Stopped, 0.f},
        {"UnPause", 3, PlayState::Stopped, 0.f},  // resuming a stopped source does nothing
        {"Pause", 3, PlayState::Stopped, 0.f},
        {"Play", 0, PlayState::Playing, 0.f},
    };
    int i = 0;
    for (const Step& s : script) {
        // Held as a std::string so that == compares the text and not the pointers.
        const std::string a = s.action;
        if (a == "Play") source_->Play();
        if (a == "Pause") source_->Pause();
        if (a == "UnPause") source_->UnPause();
        if (a == "Stop") source_->Stop();
        Frames(s.frames);
        EXPECT_EQ(source_->state(), s.state) << "step " << i << " " << a;
        EXPECT_EQ(source_->isPlaying(), s.state == PlayState::Playing) << "step " << i;
        // The tolerance is far below one frame (about 0.0167 s), so being a single frame off
        // fails.
        EXPECT_NEAR(source_->time(), s.time, 1e-4) << "step " << i << " " << a;
        ++i;
    }
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOverPitchUnlessItLoops) {
    struct Case {
        float pitch;
        bool loop;
        int frames;
        PlayState state;
        float time;
    };
    // A 0.1 s clip: 6 frames of 1/60 s at pitch 1.
    const Case cases[] = {
        {1.f, false, 5, PlayState::Playing, 5 * kFrame},       {1.f, false, 7, PlayState::Stopped, 0.f},
        {2.f, false, 2, PlayState::Playing, 4 * kFrame},       {2.f, false, 4, PlayState::Stopped, 0.f},
        {0.5f, false, 11, PlayState::Playing, 5.5f * kFrame},  {0.5f, false, 13, PlayState::Stopped, 0.f},
        {1.f, true, 9, PlayState::Playing, 9 * kFrame - 0.1f}, {2.f, true, 40, PlayState::Playing, 80 * kFrame - 1.3f},
    };
    for (const Case& c : cases) {
        // Setting a clip stops the source, so a looping case does not run on into the next.
        source_->SetClip(ToneClip(0.1));
        source_->SetPitch(c.pitch);
        source_->SetLoop(c.loop);
        source_->Play();
        Frames(c.frames);
        EXPECT_EQ(source_->state(), c.state) << "pitch " << c.pitch << " loop " << c.loop << " frames " << c.frames;
        EXPECT_NEAR(source_->time(), c.time, 1e-4) << "pitch " << c.pitch << " loop " << c.loop;
    }
}

TEST_F(AudioSourceTest, SettersReachTheVoiceAtOnceAndDirectWritesByTheEndOfTheFrame) {
    source_->Play();
    const VoiceId v = source_->voice();
    // Zero means the source holds no voice, and the gain and pitch checks below need a real one.
    ASSERT_NE(v, 0u);
    source_->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.25f);
    source_->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(null_->Pitch(v), 1.5f);

    // Writing the fields directly bypasses the setters, so the backend learns of the change when
    // the frame runs.
    source_->volume = 0.5f;
    source_->pitch = 0.75f;
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.25f) << "a direct write waits for the frame's end";
    Frames(1);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.5f);
    EXPECT_FLOAT_EQ(null_->Pitch(v), 0.75f);

    source_->SetMute(true);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.f);
    source_->SetMute(false);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.5f) << "unmuting gives the volume back";

    // The gain the voice receives is volume times group gain: 0.5 * 0.5 = 0.25, then 0.5 * 0.2 =
    // 0.1, and finally 0.5 * 1 = 0.5.
    auto group = std::make_shared<AudioMixerGroup>();
    group->gain = 0.5f;
    source_->SetOutputAudioMixerGroup(group);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.25f) << "the group's gain multiplies the volume";
    group->SetGain(0.2f);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.1f) << "SetGain reaches routed sources at once";
    group->gain = 1.f;
    Frames(1);
    EXPECT_FLOAT_EQ(null_->Gain(v), 0.5f);
    EXPECT_EQ(source_->state(), PlayState::Playing) << "none of this stops the sound";
}

TEST_F(AudioSourceTest, ValuesOutOfRangeAreClamped) {
    struct Case {
        float value;
        float volume;
        float pitch;
    };
    // One input goes to both setters. Pitch has a lower limit above zero, so 0 and -1 both end at
    // kMinPitch, while NaN falls back to volume 0 and pitch 1. A stored NaN would fail the
    // comparison, since NaN equals nothing.
    const Case cases[] = {
        {2.f, 1.f, 2.f},
        {-1.f, 0.f, AudioSource::kMinPitch},
        {0.f, 0.f, AudioSource::kMinPitch},
        {10.f, 1.f, AudioSource::kMaxPitch},
        {NAN, 0.f, 1.f},
    };
    for (const Case& c : cases) {
        source_->SetVolume(c.value);
        source_->SetPitch(c.value);
        EXPECT_FLOAT_EQ(source_->volume, c.volume) << c.value;
        EXPECT_FLOAT_EQ(source_->pitch, c.pitch) << c.value;
    }
    source_->SetPriority(-5);
    EXPECT_EQ(source_->priority, 0);
    source_->SetPriority(1000);
    EXPECT_EQ(source_->priority, AudioSource::kLowestPriority);

    AudioListener::SetVolume(0.3f);
    EXPECT_FLOAT_EQ(null_->ListenerGain(), 0.3f);
    AudioListener::SetVolume(5.f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f);
    // Unlike a source, which falls to volume 0 on NaN, the listener keeps its last value, here the
    // 1 that 5 was clamped to.
    AudioListener::SetVolume(NAN);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.f) << "not a number leaves the volume alone";
}

TEST_F(AudioSourceTest, ANewClipStopsTheSource) {
    source_->Play();
    Frames(3);
    source_->SetClip(ToneClip(0.3));
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    source_->Play();
    Frames(3);
    // Assigned without the setter, so the change is noticed only when the next frame runs.
    source_->clip = ToneClip(0.2);
    Frames(1);
    EXPECT_EQ(source_->state(), PlayState::Stopped) << "a directly written clip stops it by the frame's end";
}

TEST_F(AudioSourceTest, DisablingStopsAndEnablingPlaysOnAwake) {
    source_->Play();
    Frames(3);
    source_->SetEnabled(false);
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    source_->SetEnabled(true);
    EXPECT_EQ(source_->state(), PlayState::Playing) << "playOnAwake is on by default";
    // Enabling starts the clip from the beginning; the three frames played before are not resumed.
    EXPECT_FLOAT_EQ(source_->time(), 0.f);

    source_->gameObject().SetActive(false);
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    // Turned off while the object is inactive, so this wake-up is the one that must stay quiet.
    source_->playOnAwake = false;
    source_->gameObject().SetActive(true);
    EXPECT_EQ(source_->state(), PlayState::Stopped);

    // A source added to a live object gets its clip after OnEnable: no play.
    AudioSource* added = World::Get().CreateGameObject("Added")->AddComponent<AudioSource>();
    added->SetClip(ToneClip(0.2));
    EXPECT_EQ(added->state(), PlayState::Stopped);
    // One set up on an inactive object plays when the object wakes.
    GameObject* sleeper = World::Get().CreateGameObject("Sleeper");
    // Deactivated before the component is added, so the source is not enabled until its clip is in
    // place.
    sleeper->SetActive(false);
    AudioSource* waiting = sleeper->AddComponent<AudioSource>();
    waiting->SetClip(ToneClip(0.2));
    sleeper->SetActive(true);
    EXPECT_EQ(waiting->state(), PlayState::Playing);
}

TEST_F(AudioSourceTest, PlayWithoutClipOrOnADisabledSourceIsLoggedAndPlaysNothing) {
    source_->SetEnabled(false);
    source_->Play();
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    EXPECT_TRUE(Log::Contains("cannot play a disabled audio source"));
    AudioSource* empty = World::Get().CreateGameObject("Empty")->AddComponent<AudioSource>();
    empty->Play();
    EXPECT_EQ(empty->state(), PlayState::Stopped);
    EXPECT_TRUE(Log::Contains("AudioSource on 'Empty': no clip to play"));
}

TEST_F(AudioSourceTest, DestroyedSourcesGiveTheirVoicesBack) {
    source_->Play();
    Make("Other", ToneClip(0.2))->Play();
    EXPECT_EQ(null_->VoicesInUse(), 2);
    // The count is read after one more frame, not straight after Destroy.
    Destroy(&source_->gameObject());
    Frames(1);
    EXPECT_EQ(null_->VoicesInUse(), 1);
    // "Other" was never stopped, so its voice has to come back through the reset itself. The
    // backend must outlive that reset, as `null_` is read again afterwards.
    enginetest::StartCaseAfresh();
    EXPECT_EQ(null_->VoicesInUse(), 0);
}

TEST_F(AudioSourceTest, WhenVoicesRunOutStoppedSourcesAndThenLessImportantOnesGiveWay) {
    // With two voices, a third playing source must take one. The fixture's own source never plays
    // here and so holds none. Lower priority numbers are more important: 0 for the music, 250 for
    // the hum.
    UseNull(2);
    AudioSource* music = Make("Music", ToneClip(1.0), 0);
    AudioSource* ambience = Make("Ambience", ToneClip(1.0), 200);
    music->Play();
    ambience->Play();
    AudioSource* fling = Make("Fling", ToneClip(1.0), 128);
    fling->Play();
    EXPECT_EQ(fling->state(), PlayState::Playing);
    EXPECT_EQ(ambience->state(), PlayState::Stopped) << "the least important sound gave way";
    EXPECT_EQ(music->state(), PlayState::Playing);

    AudioSource* hum = Make("Hum", ToneClip(1.0), 250);
    // Both voices belong to priorities 0 and 128, which outrank 250, so the hum is refused. The
    // second call is there to check that the message is not repeated.
    hum->Play();
    hum->Play();
    EXPECT_EQ(hum->state(), PlayState::Stopped) << "nothing less important to take from";
    EXPECT_EQ(Log::Count("AudioSource on 'Hum': every voice is taken"), 1u) << "logged once, not per play";

    fling->Stop();
    hum->Play();
    EXPECT_EQ(hum->state(), PlayState::Playing) << "a stopped source needs no voice";
    EXPECT_EQ(music->state(), PlayState::Playing);
    // The voices are held by 0 and 250 now, so 128 takes the hum's.
    fling->Play();
    EXPECT_EQ(fling->state(), PlayState::Playing);
    EXPECT_EQ(hum->state(), PlayState::Stopped);
}

TEST_F(AudioSourceTest, ABackendSwitchKeepsEverySourceWhereItWas) {
    source_->SetClip(ToneClip(1.0));
    source_->SetVolume(0.4f);
    source_->Play();
    AudioSource* paused = Make("Paused", ToneClip(1.0));
    paused->Play();
    AudioSource* idle = Make("Idle", ToneClip(1.0));
    // Both sources play these 12 frames, then one plays 18 more alone: 30 against 12, or 0.5 s
    // against 0.2 s. The 1 s clips keep either from ending.
    Frames(12);
    paused->Pause();
    Frames(18);
    AudioListener::SetVolume(0.6f);

    UseNull(Audio::kDefaultMaxVoices);
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_NEAR(source_->time(), 30 * kFrame, 1e-4);
    // The voice is asked for again, because an id handed out by the old backend need not mean
    // anything to the new one.
    EXPECT_FLOAT_EQ(null_->Gain(source_->voice()), 0.4f);
    EXPECT_EQ(paused->state(), PlayState::Paused);
    EXPECT_NEAR(paused->time(), 12 * kFrame, 1e-4);
    EXPECT_EQ(idle->state(), PlayState::Stopped);
    EXPECT_EQ(null_->VoicesInUse(), 2) << "a stopped source takes no voice until it plays";
    EXPECT_FLOAT_EQ(null_->ListenerGain(), 0.6f);
    Frames(6);
    EXPECT_NEAR(source_->time(), 36 * kFrame, 1e-4) << "and it plays on";
}

TEST_F(AudioSourceTest, ADevicePauseHoldsEveryVoiceWithoutChangingItsState) {
    source_->Play();
    Frames(6);
    Audio::Get().SetDevicePaused(true);
    // 36 frames in all would outlast the 30-frame clip, so a clock that kept running would show up
    // as a stopped source as well as a wrong time.
    Frames(30);
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_NEAR(source_->time(), 6 * kFrame, 1e-4);
    Audio::Get().SetDevicePaused(false);
    Frames(6);
    EXPECT_NEAR(source_->time(), 12 * kFrame, 1e-4);
}

}  // namespace
}  // namespace engine
