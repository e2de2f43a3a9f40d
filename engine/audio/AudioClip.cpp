/*
 * Turns 16-bit PCM WAV data or raw sample arrays into clips, and finds the file an authored clip
 * path names. AssetTraits resolves the path and passes the file to LoadFile, which maps it,
 * validates its headers and keeps the shape and file size but no samples. The first data() call
 * maps the file again, confirms that it still matches and converts the samples; ReleaseSamples
 * drops them, so a later data() repeats that work. FromWav converts at once and ends in
 * FromSamples, whose clips have no file to go back to and so keep their samples.
 */
#include "engine/audio/AudioClip.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/content/ContentPaths.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/StartupTimeline.h"
#include "engine/platform/InstallLayout.h"

namespace engine {
namespace {

struct GeneratedRoot {
    std::string root;
};
// The override lives in the session's state, so a root set in one session is gone in the next. An
// empty string means no override, and GeneratedRoot then goes on to its other sources.
std::string& GeneratedOverride() { return SessionState::Current().Get<GeneratedRoot>().root; }

// WAV numbers are little-endian. Building them byte by byte gives the same value on any host and
// needs no alignment of p.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more
    // shifted as an int would reach the sign bit. The bytes 44 AC 00 00 give 0x0000AC44, which is
    // 44100.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
// The array type takes exactly four characters plus the terminator, and the terminator is not
// compared. The trailing space in "fmt " therefore counts.
bool Tag(const std::uint8_t* p, const char (&tag)[5]) { return std::memcmp(p, tag, 4) == 0; }
// Makes a chunk name from the file fit for an error message: bytes outside printable ASCII become
// '?'. The cast matters where char is signed, since bytes from 0x80 up would be negative there.
std::string TagText(const std::uint8_t* p) {
    std::string s(reinterpret_cast<const char*>(p), 4);
    for (char& c : s)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
    return s;
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its leading format code: every
// WAVE_FORMAT_EXTENSIBLE sub-format GUID ends in these bytes.
constexpr std::array<std::uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                    0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Always returns false, so a check can report and leave in one statement. A null error pointer
// just drops the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

struct WavFormat {
    std::uint16_t channels = 0;
    std::uint32_t frequency = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
};

// ParseWav has already checked that `size` bytes lie inside the file, so comparing with `size` is
// enough to keep the reads here in bounds. On failure `f` may be partly filled; ParseWav then
// returns without copying it out.
bool ReadFormat(const std::uint8_t* p, std::uint32_t size, WavFormat& f, std::string* error) {
    if (size < 16) return Fail(error, "the \"fmt \" chunk is " + std::to_string(size) + " bytes, shorter than 16");
    std::uint16_t tag = U16(p);
    f.channels = U16(p + 2);
    f.frequency = U32(p + 4);
    f.byteRate = U32(p + 8);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (tag == kFormatExtensible) {
        // The extensible form needs 16 basic bytes, a 2-byte extension length and a 22-byte
        // extension, 40 in all. Within the extension the sub-format GUID starts at byte 24 and
        // fills the last 16 bytes.
        if (size < 40 || U16(p + 16) < 22)
            return Fail(error, "the \"fmt \" chunk says EXTENSIBLE but is too short to hold its sub-format");
        const std::uint8_t* guid = p + 24;
        if (std::memcmp(guid + 2, kGuidTail.data(), kGuidTail.size()) != 0)
            return Fail(error, "the EXTENSIBLE sub-format is not a standard WAVE format");
        // The GUID's first two bytes are the real format code. Putting it in `tag` lets the PCM
        // check below serve plain and extensible files alike.
        tag = U16(guid);
    }
    if (tag != kFormatPcm)
        return Fail(error,
                    "the samples are not integer PCM (format code " + std::to_string(tag) + "); clips are 16-bit PCM");
    if (f.bits != 16) return Fail(error, "the samples are " + std::to_string(f.bits) + "-bit; clips are 16-bit PCM");
    if (f.channels != 1 && f.channels != 2)
        return Fail(error, std::to_string(f.channels) + " channels; clips are mono or stereo");
    if (f.frequency < static_cast<std::uint32_t>(AudioClip::kMinFrequency) ||
        f.frequency > static_cast<std::uint32_t>(AudioClip::kMaxFrequency))
        return Fail(error, "a sample rate of " + std::to_string(f.frequency) + " Hz (clips take " +
                               std::to_string(AudioClip::kMinFrequency) + " to " +
                               std::to_string(AudioClip::kMaxFrequency) + " Hz)");
    // For 16-bit stereo at 48000 Hz the block align must be 2 * 2 = 4 and the byte rate 48000 * 4
    // = 192000. The rate limit above keeps this product well within 32 bits. Passing also means
    // blockAlign is 2 or 4, never zero, which the later divisions by it rely on.
    if (f.blockAlign != f.channels * 2 || f.byteRate != f.frequency * f.blockAlign)
        return Fail(error, "the \"fmt \" chunk contradicts itself (block align " + std::to_string(f.blockAlign) +
                               ", byte rate " + std::to_string(f.byteRate) + " for " + std::to_string(f.channels) +
                               " channels of 16 bits at " + std::to_string(f.frequency) + " Hz)");
    return true;
}

// Where a WAV file's samples are and what shape they have.
struct WavLayout {
    WavFormat format;
    // Points into the bytes that were parsed and owns nothing, so the buffer or mapping must
    // outlive any use of it.
    const std::uint8_t* samples = nullptr;
    std::uint32_t sampleBytes = 0;
};

// The checks every clip passes, whether its samples are in memory yet or not.
bool CheckShape(std::size_t sampleCount, int channels, int frequency, std::string* error) {
    // Checked first because the channel count is a divisor further down.
    if (channels != 1 && channels != 2)
        return Fail(error, std::to_string(channels) + " channels; clips are mono or stereo");
    if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency)
        return Fail(error, "a sample rate of " + std::to_string(frequency) + " Hz is out of range");
    if (sampleCount % static_cast<std::size_t>(channels) != 0) return Fail(error, "the samples end in a partial frame");
    // Zero samples pass the partial-frame test above, so they need a test of their own. ParseWav
    // accepts an empty "data" chunk, and it is refused here.
    if (sampleCount == 0) return Fail(error, "the clip holds no samples");
    // The frame count is kept as an int in the clip, so a larger one could not be stored.
    if (sampleCount / static_cast<std::size_t>(channels) > static_cast<std::size_t>(INT32_MAX))
        return Fail(error, "the clip is too long");
    return true;
}

// Walks the chunks of a whole WAV file held in (or mapped into) memory. Only
// the headers are read: the samples stay where they are until converted.
bool ParseWav(std::span<const std::uint8_t> bytes, WavLayout& out, std::string* error) {
    auto fail = [error](std::string text) { return Fail(error, std::move(text)); };
    if (bytes.size() > AudioClip::kMaxFileBytes)
        return fail("the file is larger than " + std::to_string(AudioClip::kMaxFileBytes >> 20) + " MiB");
    if (bytes.size() < 12)
        return fail("the file is too short to be a WAV file (" + std::to_string(bytes.size()) + " bytes)");
    const std::uint8_t* p = bytes.data();
    if (!Tag(p, "RIFF") || !Tag(p + 8, "WAVE")) return fail("not a WAV file (no RIFF/WAVE header)");
    // The header's size leaves out its own first 8 bytes: a file of 1044 bytes stores 1036. The
    // sum is done in 64 bits because a stored value near the 32-bit maximum would wrap and look
    // small.
    const std::uint64_t declared = std::uint64_t{U32(p + 4)} + 8;
    if (declared > bytes.size())
        return fail("the file is truncated: its header says " + std::to_string(declared) + " bytes, it has " +
                    std::to_string(bytes.size()));
    // The walk stops at the declared end, so extra bytes after it in the file are ignored.
    const std::size_t end = static_cast<std::size_t>(declared);

    WavFormat format;
    bool haveFormat = false;
    const std::uint8_t* samples = nullptr;
    std::uint32_t sampleBytes = 0;
    std::size_t pos = 12;
    while (pos + 8 <= end) {
        const std::uint8_t* chunk = p + pos;
        const std::uint32_t size = U32(chunk + 4);
        // The loop condition guarantees pos + 8 <= end, so this subtraction cannot go below zero.
        // Every chunk that passes lies wholly inside the file, which is what lets ReadFormat and
        // Convert read it.
        if (std::uint64_t{size} > end - pos - 8)
            return fail("the \"" + TagText(chunk) + "\" chunk runs past the end of the file");
        // The two chunks may come in either order, and if one is repeated the last one counts. Any
        // other chunk is stepped over by its size: one of 5 bytes moves pos by 8 + 5 + 1 = 14.
        if (Tag(chunk, "fmt ")) {
            if (!ReadFormat(chunk + 8, size, format, error)) return false;
            haveFormat = true;
        } else if (Tag(chunk, "data")) {
            samples = chunk + 8;
            sampleBytes = size;
        }
        // Chunks are padded to an even length.
        pos += 8 + std::size_t{size} + (size & 1u);
    }
    if (!haveFormat) return fail("the file has no \"fmt \" chunk");
    // An empty "data" chunk still sets the pointer, so null here means that no such chunk was
    // found.
    if (!samples) return fail("the file has no \"data\" chunk");
    // Tested after the walk because the block align is not known if "data" comes before "fmt ". It
    // also makes sampleBytes even, so Convert can halve it without losing a byte.
    if (sampleBytes % format.blockAlign != 0) return fail("the \"data\" chunk ends in a partial frame");
    out.format = format;
    out.samples = samples;
    out.sampleBytes = sampleBytes;
    return true;
}

void Convert(const WavLayout& layout, std::vector<std::int16_t>& data) {
    data.resize(layout.sampleBytes / 2);
    if (data.empty()) return;
    // On a little-endian host the file's bytes already are the samples in memory order, and memcpy
    // puts no alignment demand on the source. Other hosts assemble each sample with U16.
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(data.data(), layout.samples, data.size() * sizeof(std::int16_t));
    } else {
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::int16_t>(U16(layout.samples + 2 * i));
    }
}

// A file mapped read-only: parsing its headers touches a page or two, not
// the megabytes of samples behind them.
class MappedFile {
public:
    bool Open(const std::filesystem::path& file, std::size_t size, std::string* error) {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return Fail(error, "cannot read " + file.string() + ": " + std::strerror(errno));
        // mmap refuses a length of zero, so an empty file is left unmapped. bytes() is then an
        // empty span, and ParseWav reports the file as too short.
        if (size > 0) {
            void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (p == MAP_FAILED) {
                // Saved before close, which may overwrite errno and so change the reason reported.
                const int e = errno;
                ::close(fd);
                return Fail(error, "cannot read " + file.string() + ": " + std::strerror(e));
            }
            data_ = static_cast<const std::uint8_t*>(p);
            size_ = size;
        }
        ::close(fd);
        // Closing the descriptor does not end the mapping; that lasts until the destructor unmaps
        // it.
        return true;
    }
    ~MappedFile() {
        if (data_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    }
    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps a clip's file again and checks it is still the one the clip was made
// from: the same size and the same shape.
bool MapUnchanged(const std::filesystem::path& file, std::uintmax_t bytes, int channels, int frequency, int frames,
                  MappedFile& mapped, WavLayout& layout, std::string* why) {
    // On success `layout` points into `mapped`, which is why the caller supplies both and must
    // keep `mapped` alive while it uses the samples. Size and shape are compared, not the sample
    // values.
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec || size != bytes) return Fail(why, "the file changed or went away since it was loaded");
    if (!mapped.Open(file, static_cast<std::size_t>(size), why) || !ParseWav(mapped.bytes(), layout, why)) return false;
    if (layout.format.channels != channels || static_cast<int>(layout.format.frequency) != frequency ||
        static_cast<int>(layout.sampleBytes / layout.format.blockAlign) != frames)
        return Fail(why, "the file changed since it was loaded");
    return true;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<std::int16_t> interleaved, int channels, int frequency,
                                                  std::string name, std::string* error) {
    if (!CheckShape(interleaved.size(), channels, frequency, error)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = static_cast<int>(interleaved.size() / static_cast<std::size_t>(channels));
    clip->data_ = std::move(interleaved);
    // Marked decoded with file_ left empty: data() returns these samples without touching the
    // disk, and ReleaseSamples leaves them alone.
    clip->decoded_ = true;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const std::uint8_t> bytes, std::string name,
                                              std::string* error) {
    WavLayout layout;
    if (!ParseWav(bytes, layout, error)) return nullptr;
    std::vector<std::int16_t> data;
    // The samples are copied out here, so the caller's bytes need not outlive the call.
    Convert(layout, data);
    return FromSamples(std::move(data), layout.format.channels, static_cast<int>(layout.format.frequency),
                       std::move(name), error);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string* error) {
    const StartupTimeline::Span span("clip load");
    std::error_code ec;
    // A path that cannot be examined also gives false here, so it gets the same message as a
    // missing file or a folder.
    if (!std::filesystem::is_regular_file(file, ec)) {
        Fail(error, "no such file " + file.string());
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) {
        Fail(error, "cannot read " + file.string() + ": " + ec.message());
        return nullptr;
    }
    // Checked before reading: a huge file must not be pulled into memory.
    if (size > kMaxFileBytes) {
        Fail(error, file.string() + " is larger than " + std::to_string(kMaxFileBytes >> 20) + " MiB");
        return nullptr;
    }
    // Only the shape is read now; the samples are converted when a device
    // first asks for them (AudioClip::data), so a run that plays no sound
    // (headless, the solver, a start before the device is open) never pays
    // for the megabytes of music.
    MappedFile mapped;
    if (!mapped.Open(file, static_cast<std::size_t>(size), error)) return nullptr;
    WavLayout layout;
    // The parser's reason is collected separately so that the file's path can be put in front of
    // it.
    std::string why;
    if (!ParseWav(mapped.bytes(), layout, &why) ||
        !CheckShape(layout.sampleBytes / 2, layout.format.channels, static_cast<int>(layout.format.frequency), &why)) {
        Fail(error, file.string() + ": " + why);
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = file.stem().string();
    clip->channels_ = layout.format.channels;
    clip->frequency_ = static_cast<int>(layout.format.frequency);
    clip->frames_ = static_cast<int>(layout.sampleBytes / layout.format.blockAlign);
    // The path and size are what a later Decode or LocateSamples needs to find the file and notice
    // a change. decoded_ stays false, so the first data() call does the reading.
    clip->file_ = file;
    clip->fileBytes_ = size;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::data() const {
    if (!decoded_) Decode();
    return data_;
}

void AudioClip::Decode() const {
    const StartupTimeline::Span span("clip decode");
    // Set before the attempt, so a failure is logged once and later data() calls return the empty
    // vector without trying the disk again. ReleaseSamples clears the flag, after which data()
    // does try again.
    decoded_ = true;
    std::string why;
    MappedFile mapped;
    WavLayout layout;
    if (MapUnchanged(file_, fileBytes_, channels_, frequency_, frames_, mapped, layout, &why)) {
        Convert(layout, data_);
        return;
    }
    Log::EngineError("audio clip '" + name + "' (" + file_.string() + "): " + why + "; it plays silent");
}

// Gives the position as an offset from the start of the file, which stays meaningful after the
// mapping here is gone. With a 16-byte "fmt " chunk followed directly by "data", it is 12 + 8 + 16
// + 8 = 44.
bool AudioClip::LocateSamples(std::uintmax_t* offset, std::string* why) const {
    MappedFile mapped;
    WavLayout layout;
    if (file_.empty()) return Fail(why, "the clip has no file");
    if (!MapUnchanged(file_, fileBytes_, channels_, frequency_, frames_, mapped, layout, why)) return false;
    *offset = static_cast<std::uintmax_t>(layout.samples - mapped.bytes().data());
    return true;
}

void AudioClip::ReleaseSamples() const {
    // A clip made from samples in memory has nowhere to read them again.
    if (file_.empty() || !decoded_) return;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity. A reference obtained earlier from data() sees an empty vector from here on.
    std::vector<std::int16_t>().swap(data_);
    decoded_ = false;
}

std::filesystem::path AudioClip::GeneratedRoot() {
    if (!GeneratedOverride().empty()) return GeneratedOverride();
    // A variable that is set but empty counts as unset. It is read anew on each call that gets
    // this far.
    if (const char* env = std::getenv("ZARNEL_GENERATED_DIR"); env && *env) return env;
    if (std::filesystem::path installed = InstallLayout::DataDir(); !installed.empty()) return installed / "generated";
#ifdef ZARNEL_GENERATED_DIR
    return ZARNEL_GENERATED_DIR;
#else
    return {};
#endif
}

void AudioClip::SetGeneratedRoot(std::string root) { GeneratedOverride() = std::move(root); }

bool AudioClip::Resolve(std::string_view path, std::filesystem::path* file, std::string* why) {
    const bool generated = path.starts_with(kGeneratedScheme);
    const std::string_view rest = generated ? path.substr(kGeneratedScheme.size()) : path;
    std::string reason;
    // Must come before the path is joined to a root: with std::filesystem an absolute right-hand
    // side would replace the root instead of extending it. On any failure `*file` is left
    // untouched.
    if (!ContentPaths::IsCanonical(rest, &reason))
        return Fail(why, "bad clip path \"" + std::string(path) + "\": " + reason);
    if (!rest.ends_with(".wav")) return Fail(why, "bad clip path \"" + std::string(path) + "\": clips are .wav files");
    if (generated) {
        const std::filesystem::path root = GeneratedRoot();
        if (root.empty())
            return Fail(why, "clip \"" + std::string(path) +
                                 "\": no generated folder is known (set ZARNEL_GENERATED_DIR to the build's "
                                 "generated/ folder)");
        *file = root / std::filesystem::path(rest);
    } else {
        *file = ContentPaths::Resolve(rest);
    }
    return true;
}

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const std::string& path, LoadContext& ctx) {
    std::filesystem::path file;
    std::string why;
    // The checks here have no return of their own; they rely on ctx.Fail throwing, since `file`
    // would still be empty after a failed Resolve.
    if (!AudioClip::Resolve(path, &file, &why)) ctx.Fail(why);
    std::error_code ec;
    // Existence is tested here, ahead of LoadFile, so that the message can say how each kind of
    // path comes by its file. Faults inside an existing file are reported through LoadFile's
    // reason below.
    if (!path.starts_with(AudioClip::kGeneratedScheme) && !std::filesystem::exists(file, ec))
        ctx.Fail("no clip file " + path + " (looked in " + file.string() +
                 "); clips made by the sound generator are authored \"generated:sounds/<name>.wav\"");
    if (path.starts_with(AudioClip::kGeneratedScheme) && !std::filesystem::exists(file, ec))
        ctx.Fail("no generated clip " + path + " (looked in " + file.string() +
                 "); the sound generator writes it from content/sounds/ when the zarnel_content target builds");
    std::shared_ptr<AudioClip> clip = AudioClip::LoadFile(file, &why);
    if (!clip) ctx.Fail("audio clip \"" + path + "\": " + why);
    return clip;
}

}  // namespace engine
