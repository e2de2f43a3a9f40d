#pragma once
// SoundSynth: turns a parsed Recipe into 16-bit PCM, and PCM into WAV bytes.
// The zarnel-soundgen tool and the content tests share it, so what the tests
// check is exactly what the build ships.
//
// Rendering is deterministic: the same recipe gives the same samples in every
// run and build type (own math, own seeded noise, no clock, no threads).
//
// Loopable sounds (Recipe::loopLength > 0) are rendered once with their full
// tails, then folded: every sample past the loop's end is added back at
// (index mod loop length). Voices depend only on their own onset and every
// bus effect is linear and time-invariant, so the folded result is exactly
// one period of the sound playing forever: the last sample runs into the
// first with no seam, and the reverb at the start already carries the tail of
// the end. For that, LFO rates snap to whole cycles per loop, and a note held
// for whole loops is tuned to whole cycles (RenderVoice).
//
// One-shots end once their tail falls 70 dB under the peak, with a short fade.
// Either way the result is scaled so its peak sits at Recipe::peakDb, so a
// sound can never clip.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

struct RenderedSound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved frames
    // Peak of the mix before it was scaled to the recipe's peak, dB: how loud
    // the authored gains came out, which is what balancing a mix needs.
    double mixPeakDb = 0.0;

    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    double Seconds() const { return static_cast<double>(Frames()) / static_cast<double>(sampleRate); }
};

// Throws RecipeError when the recipe renders silence.
RenderedSound Render(const Recipe& recipe);

// A canonical 44-byte-header RIFF/WAVE file: PCM, 16-bit, little-endian.
std::vector<std::uint8_t> EncodeWav(const RenderedSound& sound);

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so an interrupted build never leaves half a WAV that looks
// up to date. Throws std::runtime_error with the path on failure.
void WriteFileAtomic(const std::string& path, const std::vector<std::uint8_t>& bytes);

struct SoundLevels {
    double peakDb = -200.0;  // dBFS of the largest sample
    double rmsDb = -200.0;   // dBFS, all channels
};
SoundLevels MeasureLevels(const RenderedSound& sound);

}  // namespace soundgen
