#pragma once
// AudioClip: a whole sound, 16-bit PCM, mono or stereo.
//
// A clip loaded from a file knows its shape (channels, rate, length) at once
// and reads its samples only when a device first asks for them (data()); a
// device that has its own copy hands them back (ReleaseSamples), and a later
// data() reads them again. Headless runs and the solver, which play on the
// null backend, never read them at all.
//
// A long clip loaded from a file (streams(): longer than kStreamSeconds, the
// music) is never read whole: a device plays it from the file a block at a
// time through an AudioStream, so what it holds is a second or so of it, not
// megabytes.
//
// The game's clips are synthesised at build time (tools/soundgen) into the
// build tree, so a clip is authored by a path with a scheme:
//   "generated:sounds/fling.wav"  the generated folder (see GeneratedRoot)
//   "content/…/name.wav"          a WAV kept with the content, like any asset
// The part after "generated:" follows the rules of content paths (relative,
// '/' only, no "." or ".." segments), so an authored path never leaves its
// folder. Clips are shared through AssetCache: every user of a path holds
// the same clip.
//
// Main thread only (the samples are read on demand).
//
// Files: RIFF/WAVE with a "fmt " chunk of PCM (format 1, or EXTENSIBLE with
// the PCM sub-format), 16 bits, 1 or 2 channels, 8 to 192 kHz, and a "data"
// chunk; other chunks are skipped. A file larger than kMaxFileBytes is
// refused before it is read. Samples are interleaved (L R L R … for stereo).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

class AudioClip {
public:
    // Four minutes of stereo at 48 kHz, and some: the longest music we would ship.
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    static constexpr int kMinFrequency = 8000;
    static constexpr int kMaxFrequency = 192000;
    static constexpr std::string_view kGeneratedScheme = "generated:";
    // Clips loaded from a file and longer than this play from the file in
    // blocks. A device streams through about a second of queued blocks, so
    // anything a few times longer saves most of its size; the game's sounds
    // (the longest a 4 s mono loop, 0.34 MiB) stay whole, shared by every
    // voice that plays them, and the music (64 s of stereo, 5.6 MiB) streams.
    static constexpr float kStreamSeconds = 5.f;

    std::string name;  // the file name without its extension ("fling")

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  // frames per second
    int samples() const { return frames_; }       // frames (one sample per channel)
    float length() const { return frequency_ > 0 ? static_cast<float>(frames_) / static_cast<float>(frequency_) : 0.f; }
    // The interleaved samples, read from the clip's file on first use. Empty
    // (with an error logged) when that file changed or went away since the
    // clip was loaded.
    const std::vector<std::int16_t>& data() const;
    // Frees the samples of a clip that can read them from its file again
    // (a device copied them); a clip made from samples keeps them.
    void ReleaseSamples() const;
    // True when a device plays the clip from its file a block at a time
    // (AudioStream) instead of asking for data().
    bool streams() const { return !file_.empty() && length() > kStreamSeconds; }

    // A clip from interleaved samples; nullptr with `*error` when the shape
    // is wrong (channels not 1 or 2, frequency out of range, a partial frame).
    static std::shared_ptr<AudioClip> FromSamples(std::vector<std::int16_t> interleaved, int channels, int frequency,
                                                  std::string name, std::string* error);
    // Parses a whole WAV file held in memory.
    static std::shared_ptr<AudioClip> FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              std::string* error);
    // Reads and parses a WAV file (with the size cap).
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string* error);

    // The folder "generated:" paths resolve against: the value given to
    // SetGeneratedRoot, else the environment variable ZARNEL_GENERATED_DIR,
    // else an installed tree's <data>/generated (InstallLayout), else the build's ZARNEL_GENERATED_DIR when the engine
    // was compiled with it; empty when none is known.
    static std::filesystem::path GeneratedRoot();
    static void SetGeneratedRoot(std::string root);
    // The file an authored clip path names; false with `*why` for a path
    // that is not one of the two forms above.
    static bool Resolve(std::string_view path, std::filesystem::path* file, std::string* why);

private:
    friend class AudioStream;
    void Decode() const;
    // Checks that the clip's file is still the one it was loaded from and
    // gives where its samples start (bytes into the file).
    bool LocateSamples(std::uintmax_t* offset, std::string* why) const;

    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    // The file the samples come from (empty: made from samples) and its size
    // when the clip was made, to notice a file changed under it.
    std::filesystem::path file_;
    std::uintmax_t fileBytes_ = 0;
    mutable std::vector<std::int16_t> data_;
    mutable bool decoded_ = false;
};

template <>
struct AssetTraits<AudioClip> {
    // Throws ContentError naming the scene field and the file's fault.
    static std::shared_ptr<AudioClip> Load(const std::string& path, LoadContext& ctx);
};

}  // namespace engine
