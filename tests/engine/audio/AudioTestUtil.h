/*
 * Makes the sound data the audio tests feed to the engine. Tone computes interleaved 16-bit
 * samples, which either go through Wav16 to become file bytes for WriteFile, or through ToneClip
 * straight into a clip with no file behind it. The bytes are assembled by hand, low byte first, so
 * tests can rely on exact header offsets.
 */
#pragma once
// Helpers for the audio tests: tones and WAV files made in the test itself.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine::audiotest {

// A sine of `hz` at `amplitude` (0..1 of full scale), the same on every channel.
inline std::vector<std::int16_t> Tone(double hz, double seconds, double amplitude, int channels = 1, int rate = 44100) {
    // A fraction of a frame is cut off, not rounded.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<std::int16_t> out;
    out.reserve(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        // Scaling by 32767 keeps both peaks within 16 bits as long as the amplitude is at most 1.
        for (int c = 0; c < channels; ++c) out.push_back(static_cast<std::int16_t>(std::lround(v * 32767.0)));
    }
    return out;
}

inline void Put16(std::string& b, unsigned v) {
    b += static_cast<char>(v & 0xff);
    b += static_cast<char>((v >> 8) & 0xff);
}
inline void Put32(std::string& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// The bytes of a canonical 16-bit PCM WAV file.
inline std::string Wav16(const std::vector<std::int16_t>& samples, int channels, int rate) {
    std::string b = "RIFF";
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // 36 is what follows this field before the samples: 4 for "WAVE", 24 for the fmt chunk and 8
    // for the data header.
    Put32(b, 36 + dataBytes);
    b += "WAVEfmt ";
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<unsigned>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate * channels * 2));
    Put16(b, static_cast<unsigned>(channels * 2));
    Put16(b, 16);
    b += "data";
    Put32(b, dataBytes);
    for (std::int16_t s : samples) Put16(b, static_cast<std::uint16_t>(s));
    return b;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of the statement, so a caller can load the file at
    // once.
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::shared_ptr<AudioClip> ToneClip(double seconds, int channels = 1, double hz = 441.0) {
    std::string error;
    auto clip = AudioClip::FromSamples(Tone(hz, seconds, 0.5, channels), channels, 44100, "tone", &error);
    return clip;
}

}  // namespace engine::audiotest
