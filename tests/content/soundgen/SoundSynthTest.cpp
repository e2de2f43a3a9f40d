// The synthesiser on small recipes made for the test: determinism, loops
// that equal one period of the endless sound, levels that never clip, the
// WAV bytes, and the envelope and pitch a voice promises.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/content/soundgen/LoopSeam.h"
#include "tests/content/soundgen/WavFile.h"
#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/SoundSynth.h"
#include "tools/soundgen/Voice.h"

namespace {
using soundgen::ParseRecipe;
using soundgen::Render;
using soundgen::RenderedSound;

// Every part of the synthesiser at once: noise and every waveform, FM,
// sweeps, vibrato, tremolo, filter LFO, two-stage filters, instrument and
// master effects, stereo. Short, so it renders in milliseconds. Without
// `random`, the bed is a saw instead of noise and no gain is jittered, so
// that repeated notes are identical.
std::string EverythingRecipe(const std::string& loop, const std::string& repeat, bool random = true) {
    const std::string bed = random ? R"({"wave": "noise"})" : R"({"wave": "saw"})";
    const std::string jitter = random ? R"(, "gainJitter": 2)" : "";
    return R"({
      "sampleRate": 22050, "channels": 2, "seed": 99, "peak": -2)" +
           loop + R"(,
      "instruments": {
        "bed": {
          "layers": [)" +
           bed + R"(],
          "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0},
          "tremolo": {"rate": 2, "depth": 0.5},
          "filter": {"type": "lowpass", "cutoff": 300, "stages": 2, "lfo": {"rate": 1, "depth": 1}}
        },
        "lead": {
          "layers": [{"wave": "saw", "detune": -6}, {"wave": "square", "gain": -6}, {"wave": "triangle", "ratio": 2}],
          "envelope": {"attack": 0.02, "decay": 0.1, "sustain": 0.6, "release": 0.3},
          "pitch": {"from": 5, "time": 0.05},
          "vibrato": {"rate": 5, "depth": 20},
          "filter": {"type": "bandpass", "cutoff": 800, "q": 2, "sweepTo": 3000, "sweepTime": 0.2, "keyTrack": 0.5},
          "effects": [{"type": "delay", "time": 0.15, "feedback": 0.5, "wet": 0.4, "pingPong": true}]
        },
        "bell": {
          "layers": [{"wave": "sine", "fm": {"ratio": 3.5, "index": 2, "halfLife": 0.1}}, {"wave": "sine", "ratio": 2, "halfLife": 0.05}],
          "envelope": {"attack": 0.002, "decay": 1.2, "sustain": 0, "release": 0.2, "curve": 5},
          "pan": 0.6
        }
      },
      "score": [
        {"instrument": "bed", "length": 1, "notes": ["A2"])" +
           repeat + R"(},
        {"instrument": "lead", "at": 0.5, "length": 0.3, "notes": ["A3", "E4"], "spread": 0.8)" +
           repeat + R"(},
        {"instrument": "bell", "at": 0.7, "length": 1.2, "step": 0.1, "notes": ["C6", "-", "G5"])" +
           jitter + repeat + R"(}
      ],
      "effects": [
        {"type": "reverb", "decay": 1.5, "size": 0.8, "wet": 0.4, "predelay": 0.01},
        {"type": "filter", "mode": "highpass", "cutoff": 30}
      ]
    })";
}

RenderedSound RenderText(const std::string& text) { return Render(ParseRecipe(text, "test.json", "test")); }

std::vector<int> ChannelOf(const RenderedSound& s, int c) {
    std::vector<int> out;
    for (std::size_t i = static_cast<std::size_t>(c); i < s.samples.size(); i += static_cast<std::size_t>(s.channels))
        out.push_back(s.samples[i]);
    return out;
}

int PeakOf(const RenderedSound& s) {
    int peak = 0;
    for (std::int16_t v : s.samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return peak;
}

TEST(SoundSynth, SameRecipeGivesTheSameBytes) {
    for (const char* loop : {"", ", \"loop\": 1"}) {
        const std::string text = EverythingRecipe(loop, "");
        const std::vector<std::uint8_t> first = soundgen::EncodeWav(RenderText(text));
        const std::vector<std::uint8_t> second = soundgen::EncodeWav(RenderText(text));
        EXPECT_GT(first.size(), 44u);
        EXPECT_TRUE(first == second) << "loop" << loop;
    }
}

TEST(SoundSynth, AnotherSeedGivesOtherNoise) {
    std::string other = EverythingRecipe(", \"loop\": 1", "");
    other.replace(other.find("\"seed\": 99"), 10, "\"seed\": 98");
    EXPECT_FALSE(RenderText(EverythingRecipe(", \"loop\": 1", "")).samples == RenderText(other).samples);
}

// The loop must be exactly one period of the sound repeating for ever. The
// same score played three times in a loop three times as long is that
// repetition written out; each third must match the short loop, reverb tails
// longer than the loop and echoes crossing the seam included. (Noise differs
// from one repetition to the next, so this recipe has none.)
TEST(SoundSynth, LoopEqualsOnePeriodOfTheEndlessSound) {
    const RenderedSound one = RenderText(EverythingRecipe(", \"loop\": 1", "", false));
    const RenderedSound three = RenderText(EverythingRecipe(", \"loop\": 3", ", \"repeat\": 3, \"every\": 1", false));
    ASSERT_EQ(one.Frames(), 22050u);
    ASSERT_EQ(three.Frames(), 3 * one.Frames());
    int worst = 0;
    for (std::size_t period = 0; period < 3; ++period)
        for (std::size_t i = 0; i < one.samples.size(); ++i)
            worst = std::max(worst, std::abs(one.samples[i] - three.samples[period * one.samples.size() + i]));
    // Only the order of floating-point sums differs: at most a rounding step.
    EXPECT_LE(worst, 1);
}

TEST(SoundSynth, LoopSeamIsAsSmoothAsTheRestOfTheSound) {
    const RenderedSound loop = RenderText(EverythingRecipe(", \"loop\": 1", ""));
    for (int c = 0; c < 2; ++c) {
        const soundtest::SeamStats s = soundtest::MeasureSeam(ChannelOf(loop, c));
        EXPECT_TRUE(s.Smooth()) << "channel " << c << ": jump " << s.jump << " (usual " << s.typicalJump << "), kink "
                                << s.kink << " (usual " << s.typicalKink << ")";
    }
}

// A held tone whose frequency does not fit the loop, under a tremolo whose
// rate does not fit it either: both are tuned to whole cycles per loop, or
// the phase would break at the seam.
TEST(SoundSynth, HeldToneAndLfoMeetThemselvesAtTheSeam) {
    const RenderedSound loop = RenderText(R"({
      "sampleRate": 22050, "loop": 1,
      "instruments": {"drone": {
        "layers": [{"wave": "sine"}, {"wave": "sine", "ratio": 1.5, "fm": {"ratio": 1.01, "index": 0.5}}],
        "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0},
        "tremolo": {"rate": 2.3, "depth": 0.6}}},
      "score": [{"instrument": "drone", "length": 1, "notes": [445.37]}]
    })");
    const soundtest::SeamStats s = soundtest::MeasureSeam(ChannelOf(loop, 0));
    EXPECT_TRUE(s.Smooth()) << "jump " << s.jump << " (usual " << s.typicalJump << ", beside " << s.besideJump
                            << "), kink " << s.kink << " (usual " << s.typicalKink << ")";
}

// The measure itself must see a click: cut a loop short and the seam jumps.
TEST(SoundSynth, SeamMeasureSeesACutLoop) {
    const RenderedSound loop = RenderText(R"({
      "sampleRate": 22050, "loop": 1,
      "instruments": {"drone": {"layers": [{"wave": "sine"}], "envelope": {"attack": 0, "decay": 0, "sustain": 1, "release": 0}}},
      "score": [{"instrument": "drone", "length": 1, "notes": [441]}]
    })");
    std::vector<int> cut = ChannelOf(loop, 0);
    cut.resize(cut.size() - 13);  // a quarter period of 441 Hz short
    const soundtest::SeamStats s = soundtest::MeasureSeam(cut);
    EXPECT_FALSE(s.Smooth());
    EXPECT_GT(s.jump, 2 * s.typicalJump);
    EXPECT_GT(s.kink, 2 * s.typicalKink);
}

TEST(SoundSynth, LevelsLandOnTheAuthoredPeakAndNeverClip) {
    const struct {
        const char* name;
        const char* gain;
        const char* peak;
        int expected;  // round(32767 · 10^(peak/20))
    } cases[] = {
        {"far too loud", "24", "-1", 29204}, {"whisper", "-60", "-1", 29204}, {"quiet target", "0", "-12", 8231}};
    for (const auto& c : cases) {
        const RenderedSound s = RenderText(std::string(R"({"peak": )") + c.peak + R"(,
          "instruments": {"buzz": {"layers": [{"wave": "saw"}, {"wave": "square", "ratio": 1.5}],
                                    "envelope": {"attack": 0.005, "decay": 0.1, "sustain": 0.8, "release": 0.05},
                                    "gain": )" +
                                           c.gain + R"(}},
          "score": [{"instrument": "buzz", "length": 0.1, "notes": ["A2", "E3", "A3", "C#4", "E4", "A4"]}]})");
        EXPECT_NEAR(PeakOf(s), c.expected, 1) << c.name;
        EXPECT_LT(PeakOf(s), 32767) << c.name;
    }
}

TEST(SoundSynth, OneShotFadesOutInsteadOfCuttingItsTail) {
    const RenderedSound s = RenderText(R"({
      "instruments": {"pluck": {"layers": [{"wave": "saw"}], "envelope": {"attack": 0.002, "decay": 0.3, "sustain": 0, "release": 0.05}}},
      "score": [{"instrument": "pluck", "length": 0.3, "notes": ["E3"]}],
      "effects": [{"type": "reverb", "decay": 2, "wet": 0.5}]
    })");
    const std::vector<int> x = ChannelOf(s, 0);
    ASSERT_GT(x.size(), 44100u / 2) << "the reverb tail was cut far too early";
    EXPECT_LE(std::abs(x.front()), 2) << "starts with a click";
    EXPECT_LE(std::abs(x.back()), 1) << "ends with a click";
    // The last 10 ms hold nothing louder than 70 dB under the peak.
    int tail = 0;
    for (std::size_t i = x.size() - 441; i < x.size(); ++i) tail = std::max(tail, std::abs(x[i]));
    EXPECT_LE(tail, PeakOf(s) * soundgen::DbToGain(-70.0) + 0.5);
}

TEST(SoundSynth, StereoIsInterleavedLeftFirstAndPanIsConstantPower) {
    const auto render = [](const char* pan) {
        return RenderText(std::string(R"({"channels": 2, "sampleRate": 22050,
          "instruments": {"tone": {"layers": [{"wave": "sine"}], "envelope": {"attack": 0.01, "decay": 0, "sustain": 1, "release": 0.01}}},
          "score": [{"instrument": "tone", "length": 0.1, "pan": )") +
                          pan + "}]}");
    };
    const RenderedSound left = render("-1");
    int rightPeak = 0;
    for (int v : ChannelOf(left, 1)) rightPeak = std::max(rightPeak, std::abs(v));
    EXPECT_EQ(rightPeak, 0) << "hard left leaks into the right channel";
    EXPECT_GT(PeakOf(left), 20000);
    // Centre: both sides equal.
    const RenderedSound centre = render("0");
    EXPECT_TRUE(ChannelOf(centre, 0) == ChannelOf(centre, 1));
}

TEST(SoundSynth, EncodesCanonicalLittleEndianPcm) {
    RenderedSound s;
    s.sampleRate = 22050;
    s.channels = 2;
    s.samples = {1, -2, 32767, -32767};
    // clang-format off
    const std::vector<std::uint8_t> expected = {
        'R', 'I', 'F', 'F', 44, 0, 0, 0, 'W', 'A', 'V', 'E',  // RIFF size = 36 + 8 data bytes
        'f', 'm', 't', ' ', 16, 0, 0, 0, 1, 0, 2, 0,           // PCM, 2 channels
        0x22, 0x56, 0, 0,                                      // 22050 Hz
        0x88, 0x58, 0x01, 0,                                   // 88200 bytes per second
        4, 0, 16, 0,                                           // 4-byte frames, 16 bits
        'd', 'a', 't', 'a', 8, 0, 0, 0,                        //
        1, 0, 0xFE, 0xFF, 0xFF, 0x7F, 0x01, 0x80};
    // clang-format on
    EXPECT_EQ(soundgen::EncodeWav(s), expected);
    const soundtest::WavFile w = soundtest::ParseWav(expected);
    EXPECT_EQ(w.error, "");
}

TEST(SoundSynth, WriteFileAtomicReplacesTheFileAndLeavesNoTemporary) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "soundgen_write";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "out.wav").string();
    soundgen::WriteFileAtomic(path, {1, 2, 3});
    soundgen::WriteFileAtomic(path, {4, 5});
    EXPECT_EQ(soundtest::ReadBytes(path), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const std::string nowhere = (dir / "no" / "such" / "dir" / "out.wav").string();
    EXPECT_THROW(soundgen::WriteFileAtomic(nowhere, {1}), std::runtime_error);
    std::filesystem::remove_all(dir);
}

TEST(SoundSynthEnvelope, RisesFallsAndReleasesFromWhereItIs) {
    soundgen::EnvelopeDef env;
    env.attack = 0.01;
    env.decay = 0.02;
    env.sustain = 0.5;
    env.release = 0.04;
    env.curve = 2;
    const int fs = 1000;  // one frame per millisecond keeps the table readable
    const struct {
        std::int64_t frame, gate;
        double level;
    } cases[] = {
        {0, 100, 0.0},                            // silence at the onset: no click
        {5, 100, 0.75},                           // half-way up: 1 - (1 - 0.5)^2
        {10, 100, 1.0},                           // the top
        {20, 100, 0.625},                         // half-way down: 0.5 + 0.5 · 0.5^2
        {30, 100, 0.5},                           // sustain
        {99, 100, 0.5},       {120, 100, 0.125},  // half-way through the release: 0.5 · 0.5^2
        {140, 100, 0.0},      {500, 100, 0.0},
        {25, 5, 0.75 * 0.25},  // gate closed mid-attack: release starts from 0.75, never jumps up
    };
    for (const auto& c : cases)
        EXPECT_NEAR(soundgen::EnvelopeLevel(env, c.frame, c.gate, fs), c.level, 1e-12)
            << "frame " << c.frame << " gate " << c.gate;
}

// Zero crossings over a window count the pitch: the glide must land on the
// note, and the note must be in tune.
TEST(SoundSynthVoice, PitchGlideLandsOnTheNote) {
    soundgen::InstrumentDef inst;
    inst.layers.push_back({});
    inst.envelope.attack = 0.0;
    inst.envelope.decay = 0.0;
    inst.envelope.sustain = 1.0;
    inst.envelope.release = 0.0;
    inst.pitch.from = 12.0;
    inst.pitch.time = 0.1;
    soundgen::NoteEvent note;
    note.frequency = 500.0;
    note.length = 1.0;
    const int fs = 48000;
    const std::vector<double> v = soundgen::RenderVoice(inst, note, fs, 1);
    ASSERT_EQ(v.size(), static_cast<std::size_t>(fs));
    const auto crossings = [&](std::size_t from, std::size_t to) {
        int n = 0;
        for (std::size_t i = from + 1; i < to; ++i) n += (v[i - 1] < 0.0) != (v[i] < 0.0);
        return n;
    };
    // First 10 ms: gliding down from the octave above, ~936 Hz on average.
    EXPECT_NEAR(crossings(0, fs / 100), 19, 2);
    // After the glide: 500 Hz, 2 crossings per cycle over half a second.
    EXPECT_NEAR(crossings(fs / 2, fs), 500, 1);
}

}  // namespace
