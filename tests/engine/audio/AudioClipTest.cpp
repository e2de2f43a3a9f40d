/*
 * Builds WAV images in memory or in a temporary folder, loads them as clips and checks what comes
 * back. Good input must return its samples, rate and channel count; broken input must fail with a
 * message naming the cause. Most parser cases start from the header Wav16 writes and patch fields
 * at fixed offsets, so a case can isolate one defect. File tests share a fixture that makes its
 * folder the generated root, which is how "generated:" paths find what the test wrote. Later tests
 * cover rereading samples after a release, playing without the file, and the game's own generated
 * sounds.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/content/ContentError.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tests/support/EngineTest.h"

namespace engine {
namespace {
namespace fs = std::filesystem;
using namespace audiotest;

// The span points into `s` and owns nothing. Passing a temporary works because it lives until the
// end of the full expression, which covers the FromWav call.
std::span<const std::uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Byte offsets of the canonical 44-byte header written by Wav16.
constexpr std::size_t kFormatTag = 20, kChannels = 22, kRate = 24, kByteRate = 28, kBlockAlign = 32, kBits = 34,
                      kDataSize = 40;

// Overwrites two bytes in place, low byte first. There is no bounds check, so `at + 1` must lie
// inside the string.
void Set16(std::string& b, std::size_t at, unsigned v) {
    b[at] = static_cast<char>(v & 0xff);
    b[at + 1] = static_cast<char>((v >> 8) & 0xff);
}
// Writes the low half first: 264600 is 0x00040998 and becomes the bytes 98 09 04 00.
void Set32(std::string& b, std::size_t at, std::uint32_t v) {
    Set16(b, at, v & 0xffff);
    Set16(b, at + 2, v >> 16);
}

class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in the buffer it is given, so the template must be a writable
        // string that outlives the call.
        std::string t = (fs::temp_directory_path() / "zarnel-clip-XXXXXX").string();
        dir_ = mkdtemp(t.data());
        AudioClip::SetGeneratedRoot(dir_.string());
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// 258 is 0x0102, so swapped bytes would read back as 513. The eight values make 8 mono frames or 4
// stereo frames, while data() stays the same interleaved list in both cases.
TEST(AudioClipWav, MonoAndStereoReadBackEverySampleInOrder) {
    // Negative and extreme values catch byte order and sign mistakes.
    const std::vector<std::int16_t> samples = {0, 1, -1, 32767, -32768, 258, -258, 12345};
    for (int channels : {1, 2}) {
        std::string error;
        auto clip = AudioClip::FromWav(Bytes(Wav16(samples, channels, 22050)), "probe", &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->channels(), channels);
        EXPECT_EQ(clip->frequency(), 22050);
        const int frames = static_cast<int>(samples.size()) / channels;  // whole frames
        EXPECT_EQ(clip->samples(), frames);
        EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(frames) / 22050.f);
        EXPECT_EQ(clip->data(), samples);
    }
}

TEST(AudioClipWav, SkipsOtherChunksWithTheirOddPaddingAndTakesExtensiblePcm) {
    const std::vector<std::int16_t> samples = {100, -100, 200, -200};
    std::string wav = Wav16(samples, 2, 44100);
    // A LIST chunk of odd length (3 bytes + 1 pad) between fmt and data.
    std::string list = "LIST";
    // The chunk size counts the three body bytes without the pad. A reader that ignored the pad
    // would look for the next chunk one byte too early.
    Put32(list, 3);
    list += "abc";
    list += '\0';
    // Offset 36 is the end of the fmt chunk: 12 bytes of RIFF header, then 8 + 16 bytes of fmt.
    wav.insert(36, list);
    // The RIFF size leaves out its own 8-byte header. The file grows from 52 to 64 bytes here, so
    // the field becomes 56.
    Set32(wav, 4, static_cast<std::uint32_t>(wav.size() - 8));
    std::string error;
    auto clip = AudioClip::FromWav(Bytes(wav), "x", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->data(), samples);

    // WAVE_FORMAT_EXTENSIBLE with the PCM sub-format (what many editors write).
    std::string ext = "RIFF";
    // The size is a placeholder, filled in once the whole file is built.
    Put32(ext, 0);
    ext += "WAVEfmt ";
    Put32(ext, 40);
    Put16(ext, 0xFFFE);
    Put16(ext, 1);
    Put32(ext, 8000);
    Put32(ext, 16000);
    Put16(ext, 2);
    Put16(ext, 16);
    Put16(ext, 22);
    Put16(ext, 16);
    Put32(ext, 4);
    // The explicit length of 16 keeps the zero bytes. Built from the bare literal, the string
    // would end after its first byte.
    ext += std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
    ext += "data";
    Put32(ext, 4);
    Put16(ext, 7);
    Put16(ext, static_cast<std::uint16_t>(-7));
    Set32(ext, 4, static_cast<std::uint32_t>(ext.size() - 8));
    clip = AudioClip::FromWav(Bytes(ext), "x", &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->data(), (std::vector<std::int16_t>{7, -7}));
}

TEST(AudioClipWav, BadFilesAreRefusedWithTheReason) {
    const std::string good = Wav16({1, 2, 3, 4}, 1, 44100);
    // `what` labels the case in failure output, `make` builds the broken bytes, and `fragment`
    // must appear in the error, so a refusal for a different reason also fails the test.
    struct Case {
        const char* what;
        std::function<std::string()> make;
        const char* fragment;
    };
    // The lambdas hold `good` by reference and copy it before patching, so no case sees another's
    // damage. They run in the loop below, while `good` is still alive.
    const std::vector<Case> cases = {
        {"empty", [] { return std::string(); }, "too short"},
        {"not RIFF",
         [&] {
             std::string b = good;
             b.replace(0, 4, "RIFX");
             return b;
         },
         "not a WAV file"},
        {"not WAVE",
         [&] {
             std::string b = good;
             b.replace(8, 4, "AVI ");
             return b;
         },
         "not a WAV file"},
        {"cut short", [&] { return good.substr(0, good.size() - 2); }, "truncated"},
        {"8-bit",
         [&] {
             std::string b = good;
             Set16(b, kBits, 8);
             return b;
         },
         "8-bit"},
        {"24-bit",
         [&] {
             std::string b = good;
             Set16(b, kBits, 24);
             return b;
         },
         "24-bit"},
        {"float samples",
         [&] {
             std::string b = good;
             Set16(b, kFormatTag, 3);
             return b;
         },
         "not integer PCM"},
        {"three channels",
         [&] {
             std::string b = good;
             Set16(b, kChannels, 3);
             // Block align and byte rate are changed along with the channel count. Otherwise the
             // header would contradict itself, and the case could be refused for that instead.
             Set16(b, kBlockAlign, 6);
             Set32(b, kByteRate, 44100 * 6);
             return b;
         },
         "3 channels"},
        {"rate too low",
         [&] {
             std::string b = good;
             Set32(b, kRate, 4000);
             // 4000 Hz times 2 bytes per mono frame, so the rate itself is the only thing wrong.
             Set32(b, kByteRate, 8000);
             return b;
         },
         "4000 Hz"},
        {"contradicting header",
         [&] {
             std::string b = good;
             // 44100 Hz mono at 16 bits needs 88200 bytes per second, so this value cannot agree
             // with the other fields.
             Set32(b, kByteRate, 12345);
             return b;
         },
         "contradicts"},
        {"data past the end",
         [&] {
             std::string b = good;
             Set32(b, kDataSize, 1000);
             return b;
         },
         "runs past the end"},
        {"partial frame",
         [] {
             std::string b = Wav16({1, 2, 3, 4}, 2, 44100);
             // A stereo frame takes 4 bytes, so 6 bytes hold one and a half frames. The two lines
             // after this shorten the file and its RIFF size to match, leaving the split frame as
             // the sole defect.
             Set32(b, kDataSize, 6);
             b.resize(b.size() - 2);
             Set32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
             return b;
         },
         "partial frame"},
        {"no samples", [] { return Wav16({}, 1, 44100); }, "no samples"},
        {"no data chunk",
         [&] {
             std::string b = good.substr(0, 36);
             // 36 bytes remain after the cut, less the 8 of the RIFF header.
             Set32(b, 4, 28);
             return b;
         },
         "no \"data\" chunk"},
        {"no fmt chunk",
         [&] {
             std::string b = "RIFF";
             Put32(b, 4 + 8 + 8);
             b += "WAVEdata";
             Put32(b, 8);
             b += std::string(8, '\0');
             return b;
         },
         "no \"fmt \" chunk"},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::string bytes = c.make();
        // EXPECT rather than ASSERT lets the remaining cases run after one fails.
        EXPECT_FALSE(AudioClip::FromWav(Bytes(bytes), "x", &error)) << c.what;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << c.what << ": " << error;
    }
}

TEST_F(AudioClipFiles, AFileOverTheCapIsRefusedBeforeItIsRead) {
    const fs::path big = dir_ / "big.wav";
    // The file starts as a valid WAV, so its size is what gets it refused.
    WriteFile(big, Wav16({1, 2}, 1, 44100));
    // Sparse: no 64 MiB written, only a size the loader must not trust.
    fs::resize_file(big, AudioClip::kMaxFileBytes + 1);
    std::string error;
    EXPECT_FALSE(AudioClip::LoadFile(big, &error));
    EXPECT_NE(error.find("larger than 64 MiB"), std::string::npos) << error;
}

TEST_F(AudioClipFiles, AuthoredGeneratedPathLoadsOnceAndIsSharedByEveryField) {
    WriteFile(dir_ / "sounds" / "tone.wav", Wav16(Tone(441, 0.05, 0.5), 1, 44100));
    const TypeInfo& type = AudioSource::StaticType();
    // Reading through the reflected field takes a JSON value the way authored content supplies it,
    // rather than assigning the clip directly.
    const FieldInfo* field = type.FindField("clip");
    ASSERT_TRUE(field);
    enginetest::StartCaseAfresh();
    GameObject* go = World::Get().CreateGameObject("Audio");
    AudioSource& a = *go->AddComponent<AudioSource>();
    AudioSource& b = *go->AddComponent<AudioSource>();
    LoadContext ctx;
    field->read(&a, json("generated:sounds/tone.wav"), ctx);
    field->read(&b, json("generated:sounds/tone.wav"), ctx);
    ASSERT_TRUE(a.clip);
    // This compares pointers, not contents: two separate loads of the same file would fail here.
    EXPECT_EQ(a.clip, b.clip) << "one path, one clip in memory";
    EXPECT_EQ(a.clip->name, "tone");
    EXPECT_EQ(a.clip->samples(), 2205);
    field->read(&a, json(nullptr), ctx);
    EXPECT_FALSE(a.clip) << "null is an empty clip";
}

TEST_F(AudioClipFiles, BadClipPathsAreContentErrorsThatSayWhy) {
    std::string bad = "RIFF";
    // 12 is the true RIFF size of this 20-byte file. The data chunk then claims 1000 bytes and has
    // none.
    Put32(bad, 12);
    bad += "WAVEdata";
    Put32(bad, 1000);
    WriteFile(dir_ / "sounds" / "bad.wav", bad);
    struct Case {
        const char* path;
        const char* fragment;
    };
    const Case cases[] = {
        {"generated:../secret.wav", "\"..\""},
        {"generated:/etc/passwd.wav", "relative"},
        {"generated:sounds/tone.ogg", "clips are .wav files"},
        {"generated:sounds/missing.wav", "no generated clip generated:sounds/missing.wav"},
        {"generated:sounds/bad.wav", "runs past the end"},
        {"sounds/fling.wav", "generated:sounds/<name>.wav"},
    };
    for (const Case& c : cases) {
        LoadContext ctx;
        ctx.file = "content/scenes/Demo.json";
        ctx.object = "Audio";
        try {
            AssetCache::Load<AudioClip>(c.path, ctx);
            // Reached when Load returns normally. An exception other than ContentError is not
            // caught here, and the test framework reports it as a failure.
            ADD_FAILURE() << c.path << " loaded";
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fragment), std::string::npos) << c.path << ": " << what;
            EXPECT_NE(what.find("content/scenes/Demo.json"), std::string::npos) << what;
        }
    }
}

// A clip from a file knows its shape at once and reads its samples when a
// device first asks; a device that copied them hands them back, and they
// are read again on the next ask. A file changed under a clip is refused
// then, not played as whatever it holds now.
TEST_F(AudioClipFiles, FileClipsReadTheirSamplesOnDemandAndAgainAfterARelease) {
    // 0.05 s at 22050 Hz is 1102.5 frames, which Tone cuts to 1102, giving 2204 interleaved
    // samples.
    const std::vector<std::int16_t> tone = Tone(441, 0.05, 0.5, 2, 22050);
    const fs::path file = dir_ / "tone.wav";
    WriteFile(file, Wav16(tone, 2, 22050));
    std::string error;
    auto clip = AudioClip::LoadFile(file, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), static_cast<int>(tone.size() / 2));
    EXPECT_EQ(clip->data(), tone);
    clip->ReleaseSamples();
    EXPECT_EQ(clip->data(), tone) << "read again after a release";

    clip->ReleaseSamples();
    // The replacement has the same channels and rate and is only shorter, so the length alone must
    // give the change away.
    WriteFile(file, Wav16(Tone(441, 0.02, 0.5, 2, 22050), 2, 22050));
    EXPECT_TRUE(clip->data().empty()) << "the file is no longer the clip's";
    EXPECT_TRUE(Log::Contains("plays silent"));
    EXPECT_EQ(clip->samples(), static_cast<int>(tone.size() / 2)) << "the shape stays what was loaded";

    // A clip made from samples keeps them: it has no file to read again.
    auto made = AudioClip::FromSamples(tone, 2, 22050, "made", &error);
    ASSERT_TRUE(made) << error;
    made->ReleaseSamples();
    EXPECT_EQ(made->data(), tone);
}

// Without a device a long clip's file is never read: the null backend plays
// it by the clock alone, so a headless run or the solver does not notice the
// file is gone.
TEST_F(AudioClipFiles, ALongClipOnTheNullBackendNeverReadsItsFile) {
    Time::UseClock(std::make_shared<SimulatedClock>());
    const fs::path file = dir_ / "music.wav";
    WriteFile(file, Wav16(Tone(441, AudioClip::kStreamSeconds + 1, 0.5, 2, 8000), 2, 8000));
    std::string error;
    auto clip = AudioClip::LoadFile(file, &error);
    ASSERT_TRUE(clip) << error;
    // Guards the premise: for a clip that does not stream, the rest of the test would prove
    // nothing about long ones.
    ASSERT_TRUE(clip->streams());
    fs::remove(file);
    // Cleared after loading, so the empty-log check at the end covers just the playback.
    Log::ClearBuffer();
    AudioSource* source = World::Get().CreateGameObject("Music")->AddComponent<AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->Play();
    // Sixty frames are about one second of simulated time, well past the half second required
    // below.
    for (int i = 0; i < 60; ++i) Engine::Get().RunFrame();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_GT(source->time(), 0.5f);
    EXPECT_TRUE(Log::Buffer().empty()) << Log::Buffer().front().text;
}

TEST(AudioClipGenerated, EveryGameSoundFromTheGeneratorLoads) {
    // These files come from the build's generated folder, not from the fixture's temporary one,
    // hence the plain TEST.
    const fs::path root = ZARNEL_GENERATED_DIR;
    for (const char* name : {"fling", "bounce", "death", "win", "wave", "mainMusic"}) {
        const fs::path file = root / "sounds" / (std::string(name) + ".wav");
        std::string error;
        auto clip = AudioClip::LoadFile(file, &error);
        ASSERT_TRUE(clip) << name << ": " << error;
        EXPECT_EQ(clip->name, name);
        EXPECT_GT(clip->length(), 0.01f) << name;
        // The music streams on a device; every sound, played by many voices at once, stays whole.
        EXPECT_EQ(clip->streams(), std::string(name) == "mainMusic") << name << ", " << clip->length() << " s";
    }
}

}  // namespace
}  // namespace engine
