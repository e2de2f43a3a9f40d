// The shipped recipes (content/sounds) and the WAV files the build generated
// from them: the names the game plays exist, every file is valid 16-bit PCM,
// matches a fresh render byte for byte (so the tool is deterministic across
// processes and the build is not stale), never clips, and every loop joins
// its end to its start without a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/content/soundgen/LoopSeam.h"
#include "tests/content/soundgen/WavFile.h"
#include "tools/soundgen/DspMath.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/SoundSynth.h"

namespace {

// Both directories come from the build as macros. A recipe and its WAV share one stem, so a single
// name is enough to find either: "win" gives content/sounds/win.json and sounds/win.wav under the
// generated directory.
std::string RecipeDir() { return std::string(ZARNEL_SOURCE_DIR) + "/content/sounds"; }
std::string RecipePath(const std::string& name) { return RecipeDir() + "/" + name + ".json"; }
std::string GeneratedPath(const std::string& name) {
    return std::string(ZARNEL_GENERATED_DIR) + "/sounds/" + name + ".wav";
}

// Lists the recipes found on disk, so a new .json file is tested without an edit here.
// Subdirectories are not searched, and a missing directory throws.
std::vector<std::string> ShippedNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(RecipeDir()))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified; sorting keeps the order of failures the same on every
    // machine.
    std::sort(names.begin(), names.end());
    return names;
}

// ctest runs every test in a process of its own: each test reads only what it
// needs, and only the byte-for-byte comparison renders (the music takes about
// a second in a sanitised build).
soundgen::Recipe Recipe(const std::string& name) { return soundgen::LoadRecipe(RecipePath(name)); }

// Parse problems are reported in the result's error field, so callers look at that before they use
// the samples.
soundtest::WavFile Generated(const std::string& name) {
    return soundtest::ParseWav(soundtest::ReadBytes(GeneratedPath(name)));
}

// What the game expects of the sounds it plays by name.
struct GameSound {
    const char* name;
    // Compared with whether the recipe's loopLength is above zero, not with anything in the WAV.
    bool loop;
    // Both ends are inclusive, and the length is measured on the generated file.
    double minSeconds, maxSeconds;
};
const GameSound kGameSounds[] = {
    {"fling", false, 0.05, 1.0}, {"bounce", false, 0.05, 1.0}, {"death", false, 0.1, 2.0},
    {"win", false, 0.3, 4.0},    {"wave", true, 1.0, 10.0},    {"mainMusic", true, 60.0, 90.0},
};

TEST(ShippedSounds, EverySoundTheGamePlaysIsShippedAsSpecified) {
    for (const GameSound& g : kGameSounds) {
        SCOPED_TRACE(g.name);
        ASSERT_TRUE(std::filesystem::exists(RecipePath(g.name)));
        ASSERT_TRUE(std::filesystem::exists(GeneratedPath(g.name))) << "the build did not generate it";
        EXPECT_EQ(Recipe(g.name).loopLength > 0.0, g.loop);
        const soundtest::WavFile w = Generated(g.name);
        // ASSERT, because the length below divides by the sampleRate of the parsed header.
        ASSERT_EQ(w.error, "");
        const double seconds = static_cast<double>(w.Frames()) / w.sampleRate;
        EXPECT_GE(seconds, g.minSeconds);
        EXPECT_LE(seconds, g.maxSeconds);
    }
}

TEST(ShippedSounds, MusicStaysASensibleSize) {
    // 12 << 20 is 12582912 bytes. At 44100 Hz, 16-bit stereo takes 176400 bytes a second, so that
    // format would reach the limit at about 71 s, while mono would fit the full 90 s allowed
    // above.
    EXPECT_LT(std::filesystem::file_size(GeneratedPath("mainMusic")), 12u << 20);
}

TEST(ShippedSounds, GeneratedFilesAreValidPcmOfTheirRecipes) {
    for (const std::string& name : ShippedNames()) {
        SCOPED_TRACE(name);
        const soundtest::WavFile w = Generated(name);
        EXPECT_EQ(w.error, "");
        const soundgen::Recipe r = Recipe(name);
        EXPECT_EQ(w.channels, r.channels);
        EXPECT_EQ(w.sampleRate, r.sampleRate);
        EXPECT_EQ(w.bitsPerSample, 16);
        EXPECT_GT(w.Frames(), 0u);
    }
}

TEST(ShippedSounds, GeneratedFilesAreExactlyAFreshRender) {
    for (const std::string& name : ShippedNames()) {
        const std::vector<std::uint8_t> onDisk = soundtest::ReadBytes(GeneratedPath(name));
        const std::vector<std::uint8_t> fresh = soundgen::EncodeWav(soundgen::Render(Recipe(name)));
        // Compared as a bool, so a mismatch prints the explanation and not a run of byte values.
        EXPECT_TRUE(onDisk == fresh) << GeneratedPath(name)
                                     << " differs from rendering its recipe again: the synthesiser is not"
                                        " deterministic, or the build did not re-run zarnel_content";
    }
}

TEST(ShippedSounds, NoneClipsAndEachSitsAtItsAuthoredPeak) {
    for (const std::string& name : ShippedNames()) {
        SCOPED_TRACE(name);
        const soundtest::WavFile w = Generated(name);
        // An empty file would make the mean below divide by zero. ADD_FAILURE with continue
        // records the problem and still checks the other sounds.
        if (!w.error.empty() || w.samples.empty()) {
            ADD_FAILURE() << w.error;
            continue;
        }
        int peak = 0;
        double energy = 0.0;
        for (std::int16_t v : w.samples) {
            // Widened to int first, so -32768 becomes 32768, which a 16-bit value can't hold, and
            // then fails the limit below.
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        EXPECT_LT(peak, 32767);
        // A recipe peak of -1 dB means a gain of 0.8913, or a largest sample of about 29204. The
        // 0.05 dB leaves room for rounding to whole samples.
        EXPECT_NEAR(soundgen::GainToDb(peak / 32767.0), Recipe(name).peakDb, 0.05);
        const double rms = std::sqrt(energy / static_cast<double>(w.samples.size())) / 32768.0;
        // -40 dB is an RMS of 0.01 of full scale, about 328 in sample units.
        EXPECT_GT(soundgen::GainToDb(rms), -40.0) << "hardly audible";
    }
}

TEST(ShippedSounds, LoopsJoinWithoutAClickAndOneShotsEndInSilence) {
    for (const std::string& name : ShippedNames()) {
        const soundgen::Recipe r = Recipe(name);
        const soundtest::WavFile w = Generated(name);
        if (!w.error.empty() || w.samples.empty()) {
            ADD_FAILURE() << name << ": " << w.error;
            continue;
        }
        // Channels are measured apart, since neighbouring samples in the interleaved data belong
        // to different channels and would look like jumps.
        for (int c = 0; c < w.channels; ++c) {
            SCOPED_TRACE(name + ", channel " + std::to_string(c));
            const std::vector<int> x = w.Channel(c);
            if (r.loopLength > 0.0) {
                // The loop must have exactly the authored number of frames; a 2 s loop at 44100 Hz
                // has 88200. An extra or missing frame would shift the point where the end meets
                // the start.
                EXPECT_EQ(x.size(), static_cast<std::size_t>(std::llround(r.loopLength * r.sampleRate)));
                const soundtest::SeamStats seam = soundtest::MeasureSeam(x);
                EXPECT_TRUE(seam.Smooth())
                    << "jump " << seam.jump << " (usual " << seam.typicalJump << ", beside " << seam.besideJump
                    << "), kink " << seam.kink << " (usual " << seam.typicalKink << ")";
            } else {
                // 64 is about 0.2% of full scale. The end is held to 2, much tighter, because
                // playback stops there and whatever level is left becomes a step to silence.
                EXPECT_LE(std::abs(x.front()), 64) << "starts with a click";
                EXPECT_LE(std::abs(x.back()), 2) << "ends with a click";
            }
        }
    }
}

}  // namespace
