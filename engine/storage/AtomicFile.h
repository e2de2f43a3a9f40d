#pragma once
// AtomicFile: the one way the game writes a file, and the safe ways to read,
// set aside and remove one.
//
// Write never changes a file in place. The bytes go to a temporary file in
// the same folder, are flushed to the disk (fdatasync), the current file is
// kept as "<name>.bak" (a hard link, so it is never missing for an instant)
// when it reads back whole and passes the writer's check, the temporary is
// renamed over the file and the folder is synced. A process killed at any
// moment leaves either the old file or the new one, whole; a kill mid-write
// may leave a stray ".<name>.tmp.XXXXXX" or "<name>.bak.tmp" beside it, which
// no reader looks at and RemoveStaleTemporaries clears at the next start.
//
// The first write makes the process ignore SIGXFSZ: past a file-size limit
// (ulimit -f) a write then fails with EFBIG, like a full disk, instead of
// killing the game with its progress in memory.
//
// Every call that changes the disk on the way goes through FileOps, which
// tests replace to record the order and to inject failures.
//
// Nothing here throws on an I/O failure: results carry a message naming the
// path and the system's reason. Blocking calls; main thread only.
#include <cstddef>
#include <filesystem>
#include <functional>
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

// What the current file must be to become the backup: a regular file that
// reads back whole within `maxBytes` and, when `valid` is set, that `valid`
// accepts. A file that fails is left to be replaced; the old backup stays.
struct BackupRule {
    std::size_t maxBytes = std::size_t{64} << 20;
    std::function<bool(std::string_view)> valid;
};

class AtomicFile {
public:
    // Damaged copies kept beside a file; MoveAside deletes older ones.
    static constexpr int kKeptCorruptCopies = 5;

    // Replaces `path` with `bytes` as described above. Creates the folder
    // (0700) when missing; the file gets mode 0600.
    static FileResult Write(const std::filesystem::path& path, std::string_view bytes, const BackupRule& backup = {});

    // Reads a whole regular file of at most `maxBytes` bytes. A larger file is
    // TooLarge and none of it is read, so a huge or endless file cannot
    // exhaust memory. Missing only when the name does not exist: a link to
    // nothing or a loop of links is Failed.
    static FileRead Read(const std::filesystem::path& path, std::size_t maxBytes);

    // Renames a damaged file (or link) to "<name>.corrupt", then
    // "<name>.corrupt.1", ".2", ... (one past the highest number there): an
    // earlier damaged file is never overwritten. Only the newest
    // kKeptCorruptCopies are kept, so damage at every start cannot fill the
    // folder or ever stop a file from being set aside. `movedTo` receives
    // the new path.
    static FileResult MoveAside(const std::filesystem::path& path, std::filesystem::path* movedTo = nullptr);

    // Deletes the temporaries a killed Write leaves in `dir` (regular files
    // named ".<name>.tmp.XXXXXX" or "<name>.bak.tmp"); returns how many.
    // For the start of the game, before anything writes.
    static int RemoveStaleTemporaries(const std::filesystem::path& dir);

    // Removes the file; a file that does not exist is not an error.
    static FileResult Remove(const std::filesystem::path& path);

    static std::filesystem::path BackupPath(const std::filesystem::path& path);
};

}  // namespace engine
