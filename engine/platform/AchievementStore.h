#pragma once
// AchievementStore: the desktop's record of achievement progress, the file
// "achievements.json" in the data folder:
//
//   {"format": 1, "progress": {"CgkIzarnel_first01": 100, "CgkIzarnel_dizzy_1": 42.5}}
//
// One entry per achievement identifier, its highest reported percentage
// (0 to 100). Parse is the one reader of the bytes; Load is the one reader
// of the file: a damaged file is set aside as "<name>.corrupt" (never
// overwritten) and the backup "<name>.bak" is tried, then nothing. Writes go
// through AtomicFile (temporary file, fdatasync, rename, backup kept).
// Main thread only.
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class AchievementStore {
public:
    using Progress = std::map<std::string, double, std::less<>>;

    static constexpr const char* kFileName = "achievements.json";
    static constexpr int kFormat = 1;
    static constexpr std::size_t kMaxFileBytes = std::size_t{256} * 1024;
    static constexpr std::size_t kMaxEntries = 1024;
    static constexpr std::size_t kMaxIdLength = 64;

    // The document's entries, or a message saying what is wrong (then
    // `out` is empty): not JSON, another format, an identifier that is
    // empty, too long or holds other than letters, digits, '_', '-' and '.',
    // a value that is not a number from 0 to 100, too many entries.
    static std::string Parse(std::string_view bytes, Progress& out);
    static std::string Serialize(const Progress& progress);
    // 1 to kMaxIdLength letters, digits, '_', '-' or '.'.
    static bool ValidId(std::string_view id);

    // What `path` (or its backup) holds; empty for a new install.
    static Progress Load(const std::filesystem::path& path);
};

}  // namespace engine
