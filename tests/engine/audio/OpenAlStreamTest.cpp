// A long clip on a real OpenAL Soft device (its null driver, mixing in real
// time): it plays from its file through a few queued buffers, so what the
// tests check is that the queue keeps up and the voice still behaves as a
// whole-buffer voice does: time, loop, seek, pause, stop, and a clean stop
// when the file goes bad under it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/engine/audio/OpenAlTestUtil.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace audiotest;
using namespace std::chrono_literals;

// Long enough to stream, at a low rate so the file stays small.
constexpr int kRate = 8000;
constexpr double kSeconds = 6.0;
constexpr float kLength = static_cast<float>(kSeconds);
constexpr int kBlockFrames = static_cast<int>(kRate * OpenAlAudio::kStreamBufferSeconds);
constexpr float kRingSeconds = OpenAlAudio::kStreamBuffers * OpenAlAudio::kStreamBufferSeconds;

class OpenAlStreamTest : public enginetest::QuietEngineTest {
protected:
    void SetUp() override {
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string t = (fs::temp_directory_path() / "zarnel-stream-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(t.data()));
        dir_ = t;
        std::string error;
        std::unique_ptr<OpenAlAudio> backend = OpenAlAudio::Open(&error);
        ASSERT_TRUE(backend) << error;
        al_ = backend.get();
        Audio::Use(std::move(backend));
        source_ = World::Get().CreateGameObject("Music")->AddComponent<AudioSource>();
        source_->SetClip(LongClip("music"));
    }
    void TearDown() override {
        QuietEngineTest::TearDown();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::shared_ptr<AudioClip> LongClip(const std::string& name, double seconds = kSeconds) {
        const fs::path file = dir_ / (name + ".wav");
        WriteFile(file, Wav16(Tone(440.0, seconds, 0.5, 2, kRate), 2, kRate));
        std::string error;
        std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(file, &error);
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    fs::path File(const std::string& name) const { return dir_ / (name + ".wav"); }

    ALint SourceI(ALenum param) const { return audiotest::SourceInt(*al_, *source_, param); }
    // The device plays in real time: run frames until `done`.
    static bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
        return audiotest::RunFramesUntil(done, limit);
    }
    static void RunFor(std::chrono::milliseconds span) {
        WaitFor([] { return false; }, span);
    }
    // Runs frames until `done`, checking after each one that the source is
    // playing and that its time moved on (across the loop's wrap when
    // `wraps`) by no more than the real time since the last look × pitch,
    // and a device period or two: never back, never a skip. A frame loop
    // that stalls past the queue's length (a loaded machine) holds the time
    // still, which passes too; the stall's own test is below.
    ::testing::AssertionResult PlaysOnUntil(const std::function<bool(float)>& done, bool wraps,
                                            std::chrono::milliseconds limit = 3000ms) {
        constexpr float kSlack = 0.15f;  // seconds of clip
        float last = source_->time();
        auto lastAt = std::chrono::steady_clock::now();
        const auto end = lastAt + limit;
        while (!done(last)) {
            if (std::chrono::steady_clock::now() > end)
                return ::testing::AssertionFailure() << "gave up at time " << last;
            std::this_thread::sleep_for(5ms);
            Engine::Get().RunFrame();
            if (!source_->isPlaying()) return ::testing::AssertionFailure() << "stopped at time " << last;
            const float now = source_->time();
            const auto at = std::chrono::steady_clock::now();
            float step = now - last;
            if (wraps && step < 0.f) step += kLength;
            const float allowed = std::chrono::duration<float>(at - lastAt).count() * source_->pitch + kSlack;
            if (step < 0.f || step > allowed)
                return ::testing::AssertionFailure() << "time jumped from " << last << " to " << now;
            last = now;
            lastAt = at;
        }
        return ::testing::AssertionSuccess();
    }

    fs::path dir_;
    OpenAlAudio* al_ = nullptr;
    AudioSource* source_ = nullptr;
};

TEST_F(OpenAlStreamTest, ALongClipPlaysFromItsFileFarPastItsQueue) {
    EXPECT_TRUE(source_->clip->streams());
    EXPECT_FALSE(LongClip("short", AudioClip::kStreamSeconds)->streams()) << "a short sound stays whole";
    EXPECT_FALSE(ToneClip(kSeconds)->streams()) << "a clip made in memory has no file to stream from";

    source_->SetPitch(AudioSource::kMaxPitch);  // the fastest a source drains its queue
    source_->Play();
    ASSERT_TRUE(al_->IsStreaming(source_->voice()));
    EXPECT_EQ(SourceI(AL_SOURCE_TYPE), AL_STREAMING);
    EXPECT_EQ(SourceI(AL_BUFFERS_QUEUED), OpenAlAudio::kStreamBuffers);

    // Three queues' worth of clip time, the time running on with the clock.
    EXPECT_TRUE(PlaysOnUntil([](float t) { return t > 3.f * kRingSeconds; }, false));
    EXPECT_LE(SourceI(AL_BUFFERS_QUEUED), OpenAlAudio::kStreamBuffers);
}

TEST_F(OpenAlStreamTest, ALoopingStreamWrapsToItsStartAndANonLoopingOneEndsThere) {
    source_->SetLoop(true);
    source_->SetPitch(2.f);
    source_->Play();
    source_->SetTime(kLength - 0.5f);
    bool wrapped = false;
    EXPECT_TRUE(PlaysOnUntil(
        [&](float t) {
            wrapped = wrapped || t < 1.f;
            return wrapped && t > 0.6f;
        },
        true));

    // Loop off while the queue already holds the file's start after its end:
    // the clip still ends at its end.
    source_->SetTime(kLength - 0.6f);
    source_->SetLoop(false);
    float lowest = kLength;
    EXPECT_TRUE(WaitFor([&] {
        if (source_->isPlaying()) lowest = std::min(lowest, source_->time());
        return !source_->isPlaying();
    }));
    EXPECT_GT(lowest, kLength - 1.f) << "played past its end into its start";
    EXPECT_FLOAT_EQ(source_->time(), 0.f);
    EXPECT_EQ(SourceI(AL_BUFFERS_QUEUED), 0) << "a stopped stream holds no queue";
}

TEST_F(OpenAlStreamTest, PauseSeekDevicePauseAndStopActOnTheStream) {
    source_->Play();
    ASSERT_TRUE(WaitFor([&] { return source_->time() > 0.05f; }));
    source_->Pause();
    EXPECT_EQ(source_->state(), PlayState::Paused);
    const float held = source_->time();
    RunFor(60ms);
    EXPECT_FLOAT_EQ(source_->time(), held);

    source_->SetTime(3.f);
    EXPECT_EQ(source_->state(), PlayState::Paused) << "a seek keeps a paused stream paused";
    EXPECT_FLOAT_EQ(source_->time(), 3.f);
    RunFor(40ms);
    EXPECT_FLOAT_EQ(source_->time(), 3.f);
    source_->UnPause();
    EXPECT_EQ(source_->state(), PlayState::Playing);
    ASSERT_TRUE(WaitFor([&] { return source_->time() > 3.05f; }));
    EXPECT_LT(source_->time(), 3.5f) << "resumed from the seek";

    source_->SetTime(4.5f);
    EXPECT_GE(source_->time(), 4.5f);
    EXPECT_LT(source_->time(), 4.7f);
    source_->SetTime(1e9f);
    EXPECT_LT(source_->time(), kLength) << "a seek past the end lands on the last frame";
    source_->SetTime(1.f);

    Audio::Get().SetDevicePaused(true);
    const float devicePaused = source_->time();
    RunFor(80ms);
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_NEAR(source_->time(), devicePaused, 0.03f);
    Audio::Get().SetDevicePaused(false);
    EXPECT_TRUE(PlaysOnUntil([&](float t) { return t > devicePaused + 0.1f; }, false));

    source_->Stop();
    EXPECT_EQ(source_->state(), PlayState::Stopped);
    EXPECT_FLOAT_EQ(source_->time(), 0.f);
    EXPECT_EQ(SourceI(AL_SOURCE_STATE), AL_INITIAL);
    source_->UnPause();
    source_->SetTime(2.f);
    EXPECT_EQ(source_->state(), PlayState::Stopped) << "a stopped stream neither resumes nor seeks";
    source_->Play();
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_LT(source_->time(), 0.2f) << "Play starts from the beginning";
}

TEST_F(OpenAlStreamTest, AStalledFrameLoopLosesTimeNotItsPlace) {
    source_->SetPitch(AudioSource::kMaxPitch);
    source_->Play();
    // No frames for three times as long as the queue lasts at this pitch.
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(1000 * kRingSeconds)));
    EXPECT_EQ(source_->state(), PlayState::Playing);
    const float dry = source_->time();
    EXPECT_NEAR(dry, kRingSeconds, 0.05f) << "it ran dry where its queue ended";
    EXPECT_TRUE(PlaysOnUntil([&](float t) { return t > dry + 0.5f; }, false)) << "goes on from there";
    EXPECT_EQ(Log::Count("ran out of queued sound"), 1u);
}

TEST_F(OpenAlStreamTest, ABackendSwitchKeepsTheStreamsPlace) {
    source_->SetLoop(true);
    source_->Play();
    source_->SetTime(4.f);
    Audio::Use(nullptr);
    EXPECT_NEAR(source_->time(), 4.f, 0.05f);
    std::string error;
    std::unique_ptr<OpenAlAudio> backend = OpenAlAudio::Open(&error);
    ASSERT_TRUE(backend) << error;
    al_ = backend.get();
    Audio::Use(std::move(backend));
    EXPECT_TRUE(al_->IsStreaming(source_->voice()));
    EXPECT_EQ(source_->state(), PlayState::Playing);
    EXPECT_NEAR(source_->time(), 4.f, 0.05f);
    EXPECT_TRUE(PlaysOnUntil([](float t) { return t > 4.3f; }, false));
}

// A file that goes bad while it plays: the voice stops at the next block
// with one error, and stays stopped (no retry every frame).
TEST_F(OpenAlStreamTest, AFileThatGoesBadMidStreamStopsTheVoiceWithOneError) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
    };
    const Case cases[] = {
        {"cut short", [](const fs::path& f) { fs::resize_file(f, 44 + 4 * kBlockFrames); }},
        {"removed", [](const fs::path& f) { fs::remove(f); }},
        {"rewritten longer",
         [](const fs::path& f) { WriteFile(f, Wav16(Tone(440.0, kSeconds + 1, 0.5, 2, kRate), 2, kRate)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::ClearBuffer();
        source_->SetClip(LongClip("music"));
        source_->Play();
        ASSERT_TRUE(WaitFor([&] { return source_->time() > 0.05f; }));
        c.damage(File("music"));
        EXPECT_TRUE(WaitFor([&] { return !source_->isPlaying(); })) << "still playing a bad file";
        RunFor(100ms);
        EXPECT_EQ(Log::Count("it stops"), 1u);
        EXPECT_TRUE(Log::Contains("music.wav")) << "the error names the file";
        EXPECT_FLOAT_EQ(source_->time(), 0.f);
        EXPECT_EQ(SourceI(AL_BUFFERS_QUEUED), 0);
        source_->Play();
        RunFor(50ms);
        EXPECT_FALSE(source_->isPlaying()) << "a file that stays bad does not play again";
        EXPECT_EQ(Log::Count("it stops"), 2u) << "one error for the new attempt, none a frame";
    }
}

}  // namespace
}  // namespace engine
