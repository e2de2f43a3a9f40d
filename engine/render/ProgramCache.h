#pragma once
// ProgramCache: linked GPU programs kept on disk between runs, so a start
// that finds its programs there hands the driver their binaries
// (glProgramBinary) and never wakes its shader compiler: on Mesa that is
// ~7 MiB of compiler state and its set-up time saved before the first frame.
//
// One file a program, `folder/<name>-<key>.bin`, where the key is a hash of
// everything the binary depends on that the game can see: the driver's
// vendor, renderer and version strings and both shader sources (with the
// version line and the fixed attribute layout). A changed shader or driver
// reads another file; a stale or damaged file is refused here (magic, size,
// checksum) or by the driver (its own check), and the program is compiled
// from source and stored again. The folder is a cache: deleting it at any
// time only costs the next start its compiles.
//
// No GL here: the renderer asks the driver, this keeps the files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class ProgramCache {
public:
    // Larger files are not read (no real program comes near it).
    static constexpr std::size_t kMaxBinaryBytes = std::size_t{16} << 20;

    struct Binary {
        std::uint32_t format = 0;  // the driver's GL_PROGRAM_BINARY_FORMAT
        std::string bytes;
    };

    // The cache file of one program. `name` is the shader's name (anything
    // but letters, digits, '_' and '-' becomes '_'); `driver` the driver's
    // identity, `source` all the text the program is built from.
    static std::filesystem::path FileFor(const std::filesystem::path& folder, std::string_view name,
                                         std::string_view driver, std::string_view source);

    // The binary stored in `file`; nothing when it is missing, unreadable,
    // too large or not whole (a torn write, another program's file).
    static std::optional<Binary> Load(const std::filesystem::path& file);
    // Writes `binary` to `file` (the folder made as needed), replacing
    // whatever was there. False with a reason in `error`.
    static bool Store(const std::filesystem::path& file, const Binary& binary, std::string* error);
};

}  // namespace engine
