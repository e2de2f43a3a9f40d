// What the device really plays: OpenAL Soft's wave driver (the config in
// tests/content/alsoft/wave.conf) renders the mix into a 32-bit float stereo
// WAV file, which the test reads back and measures.
//
// OpenAL Soft reads its configuration once per process, so the playing
// happens in a fresh process: a death test in "threadsafe" style re-runs this
// test in a new process of the test binary, which plays and exits; the
// test's own process then checks the file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestUtil.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace audiotest;

constexpr double kToneHz = 441.0;
constexpr double kToneSeconds = 0.3;
constexpr double kToneAmplitude = 0.8;
constexpr float kVolume = 0.5f;
constexpr float kPitch = 1.5f;

struct Capture {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved
};

std::uint32_t Le32(const char* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Le16(const char* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// IEEE-float WAV, plain (format 3) or EXTENSIBLE with the float sub-format.
std::optional<Capture> ReadFloatWav(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), {});
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) {
        error = "not a WAV file (" + std::to_string(b.size()) + " bytes)";
        return std::nullopt;
    }
    Capture c;
    bool isFloat = false;
    std::size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const std::uint32_t size = Le32(&b[pos + 4]);
        const std::size_t body = pos + 8;
        if (body + size > b.size()) {
            error = "chunk past the end";
            return std::nullopt;
        }
        if (b.compare(pos, 4, "fmt ") == 0 && size >= 16) {
            std::uint16_t tag = Le16(&b[body]);
            if (tag == 0xFFFE && size >= 40) tag = Le16(&b[body + 24]);
            c.channels = Le16(&b[body + 2]);
            c.rate = static_cast<int>(Le32(&b[body + 4]));
            isFloat = tag == 3 && Le16(&b[body + 14]) == 32;
        } else if (b.compare(pos, 4, "data") == 0) {
            c.samples.resize(size / 4);
            std::memcpy(c.samples.data(), &b[body], c.samples.size() * 4);
        }
        pos = body + size + (size & 1u);
    }
    if (!isFloat) {
        error = "not 32-bit float samples";
        return std::nullopt;
    }
    return c;
}

// In the child process: the wave device in use, on a simulated clock, and
// `file` loaded as a clip; the child exits 2 without a device, 3 without the clip.
std::shared_ptr<AudioClip> OpenTheDeviceAndLoad(const fs::path& file) {
    Time::UseClock(std::make_shared<SimulatedClock>());
    std::string error;
    std::unique_ptr<Audio> device = Audio::CreateOpenAl(&error);
    if (!device) {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        std::_Exit(2);
    }
    Audio::Use(std::move(device));
    std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(file, &error);
    if (!clip) {
        std::fprintf(stderr, "%s: %s\n", file.filename().c_str(), error.c_str());
        std::_Exit(3);
    }
    return clip;
}

// Runs in the child process: plays the tone file on the wave device.
[[noreturn]] void PlayThroughTheDevice(const fs::path& tone) {
    std::shared_ptr<AudioClip> clip = OpenTheDeviceAndLoad(tone);
    AudioSource* source = World::Get().CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetVolume(kVolume);
    source->SetPitch(kPitch);
    source->Play();
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (source->isPlaying()) {
        if (std::chrono::steady_clock::now() > limit) {
            std::fprintf(stderr, "the clip never ended\n");
            std::_Exit(4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Let the mixer's last period reach the file, then close the device:
    // the wave writer completes its header on close.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    Audio::Use(nullptr);
    std::_Exit(0);
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The folder a test shares with the process it plays in, and the wave
// driver's configuration in the environment that process inherits.
class AudioWaveCapture : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The child process re-runs the test from its start; it finds the
        // parent's folder in the environment it inherited.
        if (const char* inherited = std::getenv("ZARNEL_AUDIO_CAPTURE_DIR")) {
            dir = inherited;
        } else {
            std::string t = (fs::temp_directory_path() / "zarnel-capture-XXXXXX").string();
            ASSERT_TRUE(mkdtemp(t.data()));
            dir = t;
            owner_ = true;
        }
        capture = dir / "capture.wav";
        shared_.emplace("ZARNEL_AUDIO_CAPTURE_DIR", dir.c_str());
        // One literal, not `std::string(ZARNEL_SOURCE_DIR) + "/tests/…"`: GCC 12 in
        // Release warns that the temporary's append copies past its 32 bytes
        // (-Warray-bounds), not seeing that a string that long is on the heap
        // (GCC bug 105329).
        const std::string conf = ZARNEL_SOURCE_DIR "/tests/content/alsoft/wave.conf";
        config_.emplace("ALSOFT_CONF", conf.c_str());
        output_.emplace("ZARNEL_ALSOFT_WAVE_FILE", capture.c_str());
        drivers_.emplace("ALSOFT_DRIVERS", nullptr);  // it would win over the config's driver
        std::error_code ec;
        fs::remove(capture, ec);
    }
    void TearDown() override {
        std::error_code ec;
        if (owner_) fs::remove_all(dir, ec);
    }

    fs::path dir;
    fs::path capture;

private:
    bool owner_ = false;
    std::optional<ScopedEnv> shared_, config_, output_, drivers_;
};

TEST_F(AudioWaveCapture, TheDevicePlaysTheClipAtItsVolumeAndPitch) {
    const fs::path tone = dir / "tone.wav";
    WriteFile(tone, Wav16(Tone(kToneHz, kToneSeconds, kToneAmplitude, 2), 2, 44100));
    EXPECT_EXIT(PlayThroughTheDevice(tone), ::testing::ExitedWithCode(0), "");

    std::string error;
    std::optional<Capture> c = ReadFloatWav(capture, error);
    ASSERT_TRUE(c) << capture << ": " << error;
    ASSERT_EQ(c->channels, 2);
    ASSERT_EQ(c->rate, 44100);

    // The sounding stretch of the left channel.
    std::vector<float> left;
    for (std::size_t i = 0; i + 1 < c->samples.size(); i += 2) left.push_back(c->samples[i]);
    std::size_t first = left.size(), last = 0;
    float peak = 0.f, rightPeak = 0.f;
    for (std::size_t i = 0; i < left.size(); ++i) {
        if (std::abs(left[i]) > 0.05f) {
            first = std::min(first, i);
            last = i;
        }
        peak = std::max(peak, std::abs(left[i]));
        rightPeak = std::max(rightPeak, std::abs(c->samples[2 * i + 1]));
    }
    ASSERT_LT(first, last) << "the capture is silent (" << left.size() << " frames)";
    const double seconds = static_cast<double>(last - first) / c->rate;
    int rises = 0;
    for (std::size_t i = first + 1; i <= last; ++i)
        if (left[i - 1] < 0.f && left[i] >= 0.f) ++rises;

    // Volume 0.5 of a tone at 0.8 of full scale; pitch 1.5 plays it 1.5 times
    // higher and 1.5 times shorter.
    EXPECT_NEAR(peak, kToneAmplitude * kVolume, 0.04) << "volume did not reach the output";
    EXPECT_NEAR(rightPeak, peak, 0.02) << "a stereo clip keeps both channels";
    EXPECT_NEAR(seconds, kToneSeconds / kPitch, 0.02) << "pitch did not reach the output";
    EXPECT_NEAR(rises / seconds, kToneHz * kPitch, kToneHz * kPitch * 0.03);
}

// A clip long enough to stream: noise, so a stretch of it matches the file
// in one place only. Stereo at the device's rate, so the device copies its
// samples through unchanged.
constexpr int kStreamRate = 44100;
constexpr double kStreamSeconds = 6.0;
// Seconds of the clip's end played before it loops, and of its start after:
// longer in all than the device's queue, so the stream refills on the way.
constexpr float kBeforeWrap = 1.f;
constexpr float kAfterWrap = 0.25f;

std::vector<std::int16_t> Noise(std::size_t samples) {
    std::vector<std::int16_t> out(samples);
    std::uint32_t x = 12345;
    for (std::int16_t& s : out) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<std::int16_t>(static_cast<int>(x >> 16) / 3 - 10922);  // about a third of full scale
    }
    return out;
}

// Runs in the child process: plays the end of the looping clip into its start.
[[noreturn]] void PlayAcrossTheLoop(const fs::path& music) {
    std::shared_ptr<AudioClip> clip = OpenTheDeviceAndLoad(music);
    if (!clip->streams()) {
        std::fprintf(stderr, "music: does not stream\n");
        std::_Exit(3);
    }
    AudioSource* source = World::Get().CreateGameObject("Music")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    source->SetTime(clip->length() - kBeforeWrap);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool wrapped = false;
    while (!wrapped || source->time() < kAfterWrap) {
        if (std::chrono::steady_clock::now() > limit || !source->isPlaying()) {
            std::fprintf(stderr, "the loop never came round (time %g)\n", source->time());
            std::_Exit(4);
        }
        wrapped = wrapped || source->time() < kAfterWrap;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Engine::Get().RunFrame();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the last period reaches the file
    Audio::Use(nullptr);
    std::_Exit(0);
}

TEST_F(AudioWaveCapture, AStreamedLoopPlaysTheFilesStartRightAfterItsEnd) {
    const auto frames = static_cast<std::size_t>(kStreamSeconds * kStreamRate);
    const std::vector<std::int16_t> music = Noise(frames * 2);
    WriteFile(dir / "music.wav", Wav16(music, 2, kStreamRate));
    EXPECT_EXIT(PlayAcrossTheLoop(dir / "music.wav"), ::testing::ExitedWithCode(0), "");

    std::string error;
    std::optional<Capture> c = ReadFloatWav(capture, error);
    ASSERT_TRUE(c) << capture << ": " << error;
    ASSERT_EQ(c->channels, 2);
    ASSERT_EQ(c->rate, kStreamRate);
    const std::size_t captured = c->samples.size() / 2;
    auto expected = [&](std::size_t frame, int channel) {
        return static_cast<float>(music[(frame % frames) * 2 + static_cast<std::size_t>(channel)]) / 32768.f;
    };
    auto matches = [&](std::size_t at, std::size_t frame) {
        return std::abs(c->samples[at * 2] - expected(frame, 0)) < 1e-4f &&
               std::abs(c->samples[at * 2 + 1] - expected(frame, 1)) < 1e-4f;
    };

    // Where the capture holds the clip a little after the seek (past the
    // device's fade-in of a source that starts).
    const auto seekFrame = frames - static_cast<std::size_t>(kBeforeWrap * kStreamRate);
    const std::size_t probe = seekFrame + 2048;
    std::size_t at = captured;
    for (std::size_t i = 0; i + 256 < captured && at == captured; ++i) {
        std::size_t k = 0;
        while (k < 256 && matches(i + k, probe + k)) ++k;
        if (k == 256) at = i;
    }
    ASSERT_LT(at, captured) << "the clip's end is not in the capture";
    // Every frame from there to 0.2 s past the loop's wrap is the file's,
    // in order: no gap, no repeat, nothing else at the seam or where a
    // block was queued.
    const std::size_t through = frames + static_cast<std::size_t>(0.2 * kStreamRate) - probe;
    ASSERT_LT(at + through, captured) << "the capture ends before the loop came round";
    std::size_t bad = 0, firstBad = through;
    for (std::size_t i = 0; i < through; ++i)
        if (!matches(at + i, probe + i)) {
            ++bad;
            firstBad = std::min(firstBad, i);
        }
    EXPECT_EQ(bad, 0u) << "first wrong frame " << firstBad << " frames after the probe, "
                       << static_cast<long>(probe + firstBad) - static_cast<long>(frames) << " from the wrap";
}

}  // namespace
}  // namespace engine
