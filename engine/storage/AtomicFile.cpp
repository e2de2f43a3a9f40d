#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/storage/Folders.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
FileResult Fail(std::string what, const fs::path& path, int err) {
    return {false, what + " " + path.string() + ": " + std::strerror(err)};
}

fs::path Sibling(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

fs::path FolderOf(const fs::path& path) {
    fs::path dir = path.parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// A rename is only durable once the folder entry itself is on the disk.
FileResult SyncFolder(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail("cannot open folder", dir, errno);
    int rc = ::fsync(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the data itself is already safe.
    if (rc != 0 && err != EINVAL && err != EROFS) return Fail("cannot sync folder", dir, err);
    return {};
}

FileResult WriteReplacing(const fs::path& path, std::string_view bytes, bool keepBackup);

// Points "<name>.bak" at the current file. The link is made under a temporary
// name and renamed, so an existing backup is replaced in one step too.
FileResult KeepBackup(const fs::path& path) {
    const fs::path bak = AtomicFile::BackupPath(path);
    const fs::path bakTmp = Sibling(bak, ".tmp");
    ::unlink(bakTmp.c_str());
    if (::link(path.c_str(), bakTmp.c_str()) != 0) {
        if (errno == ENOENT) return {};  // first write: nothing to keep
        // File systems without hard links: copy, still atomically.
        if (errno != EPERM && errno != ENOTSUP && errno != EXDEV && errno != EMLINK)
            return Fail("cannot keep backup of", path, errno);
        FileRead old = AtomicFile::Read(path, SIZE_MAX);
        if (old.status == FileRead::Status::Missing) return {};
        if (!old.Ok()) return {false, old.error};
        return WriteReplacing(bak, old.bytes, false);
    }
    if (::rename(bakTmp.c_str(), bak.c_str()) != 0) {
        int err = errno;
        ::unlink(bakTmp.c_str());
        return Fail("cannot keep backup", bak, err);
    }
    return {};
}

FileResult WriteReplacing(const fs::path& path, std::string_view bytes, bool keepBackup) {
    const fs::path dir = FolderOf(path);
    std::string error;
    if (!Folders::MakeFolders(dir, error)) return {false, error};

    // Appended, not `"." + name`: GCC 12 in Release inlines that operator+'s
    // insert() and warns of a memcpy bound over the largest object
    // (-Wstringop-overflow) on a length it cannot rule out but that never
    // occurs (GCC bug 105651); appending takes a path it reads right.
    std::string tmpName = ".";
    tmpName += path.filename().string();
    tmpName += ".tmp.XXXXXX";
    std::string tmp = (dir / tmpName).string();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return Fail("cannot create a temporary file for", path, errno);

    FileResult result;
    if (!WriteAll(fd, bytes))
        result = Fail("cannot write", tmp, errno);
    else if (::fdatasync(fd) != 0)
        result = Fail("cannot flush", tmp, errno);
    if (::close(fd) != 0 && result.ok) result = Fail("cannot close", tmp, errno);
    if (result.ok && keepBackup) result = KeepBackup(path);
    if (result.ok && ::rename(tmp.c_str(), path.c_str()) != 0) result = Fail("cannot replace", path, errno);
    if (!result.ok) {
        ::unlink(tmp.c_str());
        return result;
    }
    return SyncFolder(dir);
}
}  // namespace

fs::path AtomicFile::BackupPath(const fs::path& path) { return Sibling(path, ".bak"); }

FileResult AtomicFile::Write(const fs::path& path, std::string_view bytes) { return WriteReplacing(path, bytes, true); }

FileRead AtomicFile::Read(const fs::path& path, std::size_t maxBytes) {
    FileRead out;
    // O_NONBLOCK: opening a FIFO planted under the file's name must not hang.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR: a part of the path is a plain file, so this file cannot exist.
        if (errno == ENOENT || errno == ENOTDIR) return out;
        out.status = FileRead::Status::Failed;
        out.error = Fail("cannot open", path, errno).error;
        return out;
    }
    struct stat st {};
    out.status = FileRead::Status::Ok;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.status = FileRead::Status::Failed;
        out.error = path.string() + " is not a regular file";
    } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        out.status = FileRead::Status::TooLarge;
    } else {
        out.bytes.reserve(static_cast<std::size_t>(st.st_size));
        // Read to the end rather than to the stat size: a file that grew
        // meanwhile is caught by the cap instead of being silently cut.
        char chunk[64 * 1024];
        while (true) {
            ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                out.status = FileRead::Status::Failed;
                out.error = Fail("cannot read", path, errno).error;
                break;
            }
            if (n == 0) break;
            if (out.bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
                out.status = FileRead::Status::TooLarge;
                break;
            }
            out.bytes.append(chunk, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    if (out.status == FileRead::Status::TooLarge)
        out.error = path.string() + " is larger than the limit of " + std::to_string(maxBytes) + " bytes";
    if (!out.Ok()) out.bytes.clear();
    return out;
}

FileResult AtomicFile::MoveAside(const fs::path& path, fs::path* movedTo) {
    // A bounded search: thousands of damaged copies mean something else is wrong.
    for (int i = 0; i < 1000; ++i) {
        fs::path target = Sibling(path, i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i));
        // link() refuses an existing name, so no earlier copy is ever replaced.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) return Fail("cannot remove", path, errno);
            if (movedTo) *movedTo = target;
            return SyncFolder(FolderOf(path));
        }
        if (errno == EEXIST) continue;
        if (errno == EPERM || errno == ENOTSUP || errno == EMLINK) {
            // No hard links here: rename, refusing to replace an existing name.
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
                if (movedTo) *movedTo = target;
                return SyncFolder(FolderOf(path));
            }
            if (errno == EEXIST) continue;
        }
        return Fail("cannot move aside", path, errno);
    }
    return {false, "cannot move aside " + path.string() + ": too many .corrupt copies beside it"};
}

FileResult AtomicFile::Remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return {};
        return Fail("cannot remove", path, errno);
    }
    return SyncFolder(FolderOf(path));
}

}  // namespace engine
