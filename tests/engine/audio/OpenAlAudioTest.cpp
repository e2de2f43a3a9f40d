// AudioSource on a real OpenAL Soft device: OpenAL Soft's own null driver
// (ALSOFT_DRIVERS=null) opens a device that mixes in real time and plays to
// nowhere, so the values and states read back are the library's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/engine/audio/OpenAlTestUtil.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {
using audiotest::ToneClip;
using namespace std::chrono_literals;

// OpenAL Soft reads its drivers once per process, at its first call.
void UseOpenAlNullDriver() { setenv("ALSOFT_DRIVERS", "null", 1); }

// Each test starts with an opened device installed as the backend and one source holding a tone. A
// test checks the engine's own answers (state, time) against what AL reports for the same voice.
class OpenAlAudioTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        UseOpenAlNullDriver();
        std::string error;
        std::unique_ptr<OpenAlAudio> backend = OpenAlAudio::Open(&error);
        ASSERT_TRUE(backend) << error;
        // Taken before the move below hands the backend over. The pointer is borrowed, so a test
        // that installs another backend has to set it again before using the helpers.
        al_ = backend.get();
        Audio::Use(std::move(backend));
        source_ = World::Get().CreateGameObject("Speaker")->AddComponent<AudioSource>();
        // Two seconds outlasts the short waits in these tests, so a source that stops does so
        // because of the call under test.
        source_->SetClip(ToneClip(2.0));
    }

    ALfloat SourceF(ALenum param) const {
        // A failed query leaves `v` unwritten, and -1 can't be mistaken for a real gain or pitch.
        // The voice is looked up on each call, so the helper follows the source to a new one.
        ALfloat v = -1.f;
        alGetSourcef(al_->NativeSource(source_->voice()), param, &v);
        return v;
    }
    ALint SourceI(ALenum param) const { return audiotest::SourceInt(*al_, *source_, param); }
    // The device plays in real time: run frames until `done`.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        return audiotest::RunFramesUntil(done, limit);
    }

    OpenAlAudio* al_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(OpenAlAudioTest, VolumePitchLoopAndListenerReachTheAlSource) {
    source_->Play();
    ASSERT_NE(al_->NativeSource(source_->voice()), 0u);
    source_->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(SourceF(AL_GAIN), 0.25f);
    source_->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(SourceF(AL_PITCH), 1.5f);
    source_->SetLoop(true);
    EXPECT_EQ(SourceI(AL_LOOPING), AL_TRUE);

    auto group = std::make_shared<AudioMixerGroup>();
    group->gain = 0.5f;
    source_->SetOutputAudioMixerGroup(group);
    // The group's gain multiplies the source's own volume: 0.25 × 0.5 = 0.125.
    EXPECT_FLOAT_EQ(SourceF(AL_GAIN), 0.125f);
    source_->SetMute(true);
    EXPECT_FLOAT_EQ(SourceF(AL_GAIN), 0.f);
    source_->SetMute(false);
    // Writing the field skips the setter, so nothing is expected in AL until a frame has run. The
    // group still applies: 0.8 × 0.5 = 0.4.
    source_->volume = 0.8f;
    Engine::Get().RunFrame();
    EXPECT_FLOAT_EQ(SourceF(AL_GAIN), 0.4f) << "a direct write reaches AL by the frame's end";

    AudioListener::SetVolume(0.3f);
    ALfloat listener = -1.f;
    alGetListenerf(AL_GAIN, &listener);
    EXPECT_FLOAT_EQ(listener, 0.3f);
    EXPECT_EQ(SourceI(AL_SOURCE_RELATIVE), AL_TRUE) << "2D: every sound centred on the listener";
}

TEST_F(OpenAlAudioTest, PausedSourceHoldsItsTimeAndResumesWhereItWas) {
    source_->Play();
    // `held` must be above zero, or a source that restarted would also pass the check after
    // UnPause.
    ASSERT_TRUE(WaitFor([&] { return source_->time() > 0.05f; }));
    source_->Pause();
    EXPECT_EQ(SourceI(AL_SOURCE_STATE), AL_PAUSED);
    const float held = source_->time();
    // The device mixes without frames being run, so a source that was not really paused would move
    // on by about 60 ms here.
    std::this_thread::sleep_for(60ms);
    EXPECT_FLOAT_EQ(source_->time(), held);
    source_->UnPause();
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_GE(source_->time(), held) << "resumed, not restarted";
    EXPECT_LT(source_->time(), held + 0.5f);

    source_->Play();
    EXPECT_LT(source_->time(), held) << "Play starts from the beginning";
    source_->Stop();
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    EXPECT_FLOAT_EQ(source_->time(), 0.f);
    source_->UnPause();
    EXPECT_EQ(source_->state(), PlayState::Stopped) << "resuming a stopped source does nothing";
    // AL_INITIAL is the state of a rewound source; alSourceStop alone would leave AL_STOPPED.
    EXPECT_EQ(SourceI(AL_SOURCE_STATE), AL_INITIAL);
}

TEST_F(OpenAlAudioTest, AClipThatDoesNotLoopEndsByItself) {
    source_->SetClip(ToneClip(0.05));
    source_->Play();
    EXPECT_TRUE(source_->isPlaying());
    EXPECT_TRUE(WaitFor([&] { return !source_->isPlaying(); })) << "still playing a 50 ms clip after 3 s";
    EXPECT_FLOAT_EQ(source_->time(), 0.f);

    source_->SetLoop(true);
    source_->Play();
    // Long enough for about three passes of the 50 ms clip. No frame runs meanwhile, so the
    // looping can't depend on the frame loop, and the time read afterwards is the place within the
    // clip, not the total played.
    std::this_thread::sleep_for(150ms);
    EXPECT_TRUE(source_->isPlaying()) << "a looping clip plays on";
    EXPECT_LT(source_->time(), 0.05f);
}

TEST_F(OpenAlAudioTest, ADevicePauseHoldsTheMixerAndKeepsStates) {
    source_->Play();
    ASSERT_TRUE(WaitFor([&] { return source_->time() > 0.02f; }));
    Audio::Get().SetDevicePaused(true);
    const float held = source_->time();
    std::this_thread::sleep_for(80ms);
    EXPECT_EQ(source_->state(), PlayState::Playing);
    // The source stays Playing while the device is paused. The 0.03 s margin is well below the
    // 0.08 s slept, so a mixer that kept running would fail.
    EXPECT_NEAR(source_->time(), held, 0.03f) << "the mixer stood still";
    Audio::Get().SetDevicePaused(false);
    EXPECT_TRUE(WaitFor([&] { return source_->time() > held + 0.05f; }));
}

TEST_F(OpenAlAudioTest, SourcesOfOneClipShareOneBufferThatGoesWithTheLastOfThem) {
    auto clip = ToneClip(0.5);
    source_->SetClip(clip);
    source_->Play();
    AudioSource* twin = World::Get().CreateGameObject("Twin")->AddComponent<AudioSource>();
    twin->SetClip(clip);
    twin->Play();
    ALint a = 0, b = 0;
    alGetSourcei(al_->NativeSource(source_->voice()), AL_BUFFER, &a);
    alGetSourcei(al_->NativeSource(twin->voice()), AL_BUFFER, &b);
    // AL reports buffer 0 for a source with none attached, and two such sources would compare
    // equal.
    ASSERT_NE(a, 0);
    EXPECT_EQ(a, b);
    // The local `clip` lives to the end of the test, so the buffer's life is seen to follow the
    // sources using it, not the clip object.
    World::Get().DestroyImmediate(&source_->gameObject());
    EXPECT_TRUE(alIsBuffer(static_cast<ALuint>(a)));
    World::Get().DestroyImmediate(&twin->gameObject());
    EXPECT_FALSE(alIsBuffer(static_cast<ALuint>(a)));
}

TEST_F(OpenAlAudioTest, MusicStartedOnTheNullBackendMovesOntoTheDeviceWhereItWas) {
    // From here `al_` is stale until it is set again below.
    Audio::Use(nullptr);
    source_->Play();
    // The null backend's time advances with frames, not real time: 30 frames of 1/60 s each.
    for (int i = 0; i < 30; ++i) Engine::Get().RunFrame();  // 0.5 s on the null clock

    AudioSystem::Get().OpenDeviceLater();
    Engine::Get().RunFrame();
    EXPECT_TRUE(Audio::Get().IsNull()) << "the device opens off the frame, never inside it";
    ASSERT_TRUE(WaitFor([] { return !Audio::Get().IsNull(); })) << "the device never arrived";
    al_ = dynamic_cast<OpenAlAudio*>(&Audio::Get());
    ASSERT_TRUE(al_);
    EXPECT_EQ(source_->state(), PlayState::Playing);
    // The lower bound shows that the half second already played was carried over; a restart would
    // read near zero. The upper one leaves a second of play for the device to open, still short of
    // the clip's end.
    EXPECT_GE(source_->time(), 0.5f);
    EXPECT_LT(source_->time(), 1.5f);
    EXPECT_EQ(SourceI(AL_SOURCE_STATE), AL_PLAYING);
}

}  // namespace
}  // namespace engine
