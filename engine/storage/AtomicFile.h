#pragma once
// AtomicFile: the one way the game writes a file, and the safe ways to read,
// set aside and remove one.
//
// Write never changes a file in place. The bytes go to a temporary file in
// the same folder, are flushed to the disk (fdatasync), the current file is
// kept as "<name>.bak" (a hard link, so it is never missing for an instant),
// the temporary is renamed over the file and the folder is synced. A process
// killed at any moment leaves either the old file or the new one, whole; a
// kill mid-write may leave a stray ".<name>.tmp.XXXXXX" beside it, which no
// reader ever looks at.
//
// Nothing here throws on an I/O failure: results carry a message naming the
// path and the system's reason. Blocking calls; main thread only.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct FileResult {
    bool ok = true;
    std::string error;  // empty when ok
    explicit operator bool() const { return ok; }
};

struct FileRead {
    enum class Status { Ok, Missing, TooLarge, Failed };
    Status status = Status::Missing;
    std::string bytes;
    std::string error;  // set for TooLarge and Failed
    bool Ok() const { return status == Status::Ok; }
};

class AtomicFile {
public:
    // Replaces `path` with `bytes` as described above. Creates the folder
    // (0700) when missing; the file gets mode 0600.
    static FileResult Write(const std::filesystem::path& path, std::string_view bytes);

    // Reads a whole regular file of at most `maxBytes` bytes. A larger file is
    // TooLarge and none of it is read, so a huge or endless file cannot
    // exhaust memory.
    static FileRead Read(const std::filesystem::path& path, std::size_t maxBytes);

    // Renames a damaged file to "<name>.corrupt", or "<name>.corrupt.1",
    // ".2", ... when that name is taken: an earlier damaged file is evidence
    // too and is never overwritten. `movedTo` receives the new path.
    static FileResult MoveAside(const std::filesystem::path& path, std::filesystem::path* movedTo = nullptr);

    // Removes the file; a file that does not exist is not an error.
    static FileResult Remove(const std::filesystem::path& path);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

}  // namespace engine
