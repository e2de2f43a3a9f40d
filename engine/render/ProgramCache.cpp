/*
 * Keeps program binaries on disk, one file for each safe name and hash of driver and source.
 * FileFor builds the path, Store puts a 24-byte header before the binary, and Load returns the
 * binary only if magic, size and checksum all agree. A missing, cut or altered file thus reads as
 * a cache miss, not as an error. Store and Load must agree on the header's layout.
 */
#include "engine/render/ProgramCache.h"

#include <cstdio>
#include <cstring>

#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'Z', 'P', 'R', 'O', 'G', 'B', 'N', '1'};
// magic, format (u32), payload size (u32), payload checksum (u64), payload
constexpr std::size_t kHeaderBytes = sizeof kMagic + 4 + 4 + 8;

// `h` is the starting state; passing an earlier hash continues from it, as FileFor does.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t h = 14695981039346656037ull) {
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up would be sign-extended where char is signed and
        // give another hash there.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Writes the lowest byte first whatever the machine's own order: 0x0102 in 4 bytes becomes 02 01
// 00 00.
void PutLe(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Does not check the length; Load makes sure the whole header is present before calling it.
std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t{static_cast<unsigned char>(in[at + i])} << (8 * i);
    return v;
}

}  // namespace

std::filesystem::path ProgramCache::FileFor(const std::filesystem::path& folder, std::string_view name,
                                            std::string_view driver, std::string_view source) {
    std::string safe;
    // At most 48 characters are kept, and those outside the plain set become underscores:
    // "sky/fog" gives "sky_fog".
    for (const char c : name.substr(0, 48)) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        safe.push_back(plain ? c : '_');
    }
    if (safe.empty()) safe = "program";
    // The driver and the source hashed apart and then together, so no
    // shift of bytes from one into the other gives the same key.
    const std::uint64_t key = Fnv1a(source, Fnv1a(driver) ^ (driver.size() * 0x9e3779b97f4a7c15ull));
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key));
    return folder / (safe + "-" + hex + ".bin");
}

std::optional<ProgramCache::Binary> ProgramCache::Load(const std::filesystem::path& file) {
    const FileRead read = AtomicFile::Read(file, kHeaderBytes + kMaxBinaryBytes);
    if (!read.Ok()) return std::nullopt;
    const std::string_view bytes = read.bytes;
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
    const auto format = static_cast<std::uint32_t>(GetLe(bytes, 8, 4));
    const std::uint64_t size = GetLe(bytes, 12, 4);
    const std::uint64_t sum = GetLe(bytes, 16, 8);
    const std::string_view payload = bytes.substr(kHeaderBytes);
    // The size must match exactly, so both a cut payload and extra bytes at the end are refused.
    if (size == 0 || payload.size() != size || Fnv1a(payload) != sum) return std::nullopt;
    return Binary{format, std::string(payload)};
}

bool ProgramCache::Store(const std::filesystem::path& file, const Binary& binary, std::string* error) {
    // Load refuses an empty payload and reads no more than this limit plus the header, so neither
    // case is written.
    if (binary.bytes.empty() || binary.bytes.size() > kMaxBinaryBytes) {
        if (error) *error = "a program binary of " + std::to_string(binary.bytes.size()) + " bytes is not stored";
        return false;
    }
    std::string out(kMagic, sizeof kMagic);
    // The order and widths must match the offsets 8, 12 and 16 that Load reads.
    PutLe(out, binary.format, 4);
    PutLe(out, binary.bytes.size(), 4);
    PutLe(out, Fnv1a(binary.bytes), 8);
    out += binary.bytes;
    // A cache keeps no backup of what it replaces: the old file was refused.
    BackupRule noBackup;
    noBackup.valid = [](std::string_view) { return false; };
    const FileResult written = AtomicFile::Write(file, out, noBackup);
    if (!written && error) *error = written.error;
    return written.ok;
}

}  // namespace engine
