/*
 * Decodes a byte vector into a WavFile with its format fields and interleaved 16-bit samples, and
 * turns the first inconsistency it meets into a reason. ReadBytes supplies the bytes, ParseWav
 * walks them with U16, U32 and Tag, and a test then reads the frames through Channel. A parse that
 * stops early still returns the fields it had filled in by then, so error has to be looked at
 * before the numbers.
 */
#pragma once
// A deliberately independent WAV reader for the sound tests: it walks the
// RIFF chunks itself instead of trusting the writer's fixed layout, so a
// header the writer gets wrong shows up here as a read error.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace soundtest {

struct WavFile {
    std::string error;  // empty when the file is a valid 16-bit PCM WAV
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;  // interleaved

    // One frame holds one sample per channel, so 8 stereo samples are 4 frames. A result that
    // failed before its fmt chunk has 0 channels and gives 0 frames instead of a division by zero.
    std::size_t Frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
    // Takes every channels-th sample starting at c: in stereo, channel 1 reads indices 1, 3, 5. c
    // has to lie between 0 and channels - 1.
    std::vector<int> Channel(int c) const {
        std::vector<int> out(Frames());
        for (std::size_t f = 0; f < out.size(); ++f)
            out[f] = samples[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        return out;
    }
};

// Little-endian by hand, so the host's byte order does not matter. The caller has to know that at
// + 3 lies inside b.
inline std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
// The length test runs first, so a tag too close to the end gives false rather than a read past
// it.
inline bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return b.size() >= at + 4 &&
           std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) == tag;
}

inline WavFile ParseWav(const std::vector<std::uint8_t>& b) {
    WavFile w;
    if (b.size() < 12 || !Tag(b, 0, "RIFF") || !Tag(b, 8, "WAVE")) return w.error = "no RIFF/WAVE header", w;
    // The RIFF size leaves out its own tag and size field: a 52-byte file has to say 44.
    if (U32(b, 4) != b.size() - 8) return w.error = "RIFF size " + std::to_string(U32(b, 4)) + " != file size - 8", w;
    bool haveFmt = false, haveData = false;
    int blockAlign = 0;
    std::size_t at = 12;
    while (at + 8 <= b.size()) {
        const std::uint32_t size = U32(b, at + 4);
        const std::size_t body = at + 8;
        // Checked before the contents are touched; together with the 16-byte minimum for fmt it
        // keeps the fixed offsets below and the sample loop inside b.
        if (body + size > b.size()) return w.error = "chunk runs past the end of the file", w;
        if (Tag(b, at, "fmt ")) {
            if (size < 16) return w.error = "fmt chunk shorter than 16 bytes", w;
            if (U16(b, body) != 1) return w.error = "not PCM", w;
            w.channels = U16(b, body + 2);
            w.sampleRate = static_cast<int>(U32(b, body + 4));
            const std::uint32_t byteRate = U32(b, body + 8);
            blockAlign = U16(b, body + 12);
            w.bitsPerSample = U16(b, body + 14);
            if (w.bitsPerSample != 16) return w.error = "not 16-bit", w;
            if (blockAlign != w.channels * 2) return w.error = "block align does not match the channels", w;
            if (byteRate != static_cast<std::uint32_t>(w.sampleRate * blockAlign))
                return w.error = "byte rate != rate * block align", w;
            haveFmt = true;
        } else if (Tag(b, at, "data")) {
            // blockAlign comes from fmt, and the whole-frame check below divides by it.
            if (!haveFmt) return w.error = "data before fmt", w;
            if (size % static_cast<std::uint32_t>(blockAlign) != 0) return w.error = "data is not whole frames", w;
            w.samples.resize(size / 2);
            const std::uint8_t* p = b.data() + body;
            for (std::size_t i = 0; i < size / 2; ++i)
                w.samples[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2 * i] | p[2 * i + 1] << 8));
            haveData = true;
        }
        // The size field does not count the pad byte: a 3-byte body at 44 is followed by a chunk
        // at 48.
        at = body + size + (size & 1);  // chunks are word-aligned
    }
    // The loop ends when fewer than 8 bytes remain, too few for a chunk header. at can also land
    // past the end, when a last odd chunk lacks its pad byte.
    if (at != b.size()) return w.error = "trailing bytes after the last chunk", w;
    if (!haveFmt || !haveData) return w.error = "missing fmt or data chunk", w;
    return w;
}

inline std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    // Opened at the end so that tellg gives the size; seekg goes back before the read. A file that
    // does not open gives no bytes, which ParseWav reports as a missing header.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

}  // namespace soundtest
