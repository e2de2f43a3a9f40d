#include "engine/storage/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/storage/FileOps.h"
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
        ssize_t n = FileOps::Get().Write(fd, bytes.data(), bytes.size());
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
    int rc = FileOps::Get().SyncFolder(fd);
    int err = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the data itself is already safe.
    if (rc != 0 && err != EINVAL && err != EROFS) return Fail("cannot sync folder", dir, err);
    return {};
}

FileResult WriteReplacing(const fs::path& path, std::string_view bytes, const BackupRule* backup);

// Points "<name>.bak" at the current file, when that file is one worth
// keeping: a regular file (never a link) that reads back whole and passes
// the rule. Anything else leaves the old backup alone. The link is made
// under a temporary name and renamed, so an existing backup is replaced in
// one step too.
FileResult KeepBackup(const fs::path& path, const BackupRule& rule) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};  // first write, or not a file to keep
    FileRead old = AtomicFile::Read(path, rule.maxBytes);
    if (!old.Ok() || (rule.valid && !rule.valid(old.bytes))) return {};
    const fs::path bak = AtomicFile::BackupPath(path);
    const fs::path bakTmp = Sibling(bak, ".tmp");
    FileOps& ops = FileOps::Get();
    ops.Unlink(bakTmp.c_str());
    if (ops.Link(path.c_str(), bakTmp.c_str()) != 0) {
        if (errno == ENOENT) return {};  // gone meanwhile: nothing to keep
        // File systems without hard links: copy what was just read, still atomically.
        if (errno != EPERM && errno != ENOTSUP && errno != EXDEV && errno != EMLINK)
            return Fail("cannot keep backup of", path, errno);
        return WriteReplacing(bak, old.bytes, nullptr);
    }
    if (ops.Rename(bakTmp.c_str(), bak.c_str()) != 0) {
        int err = errno;
        ops.Unlink(bakTmp.c_str());
        return Fail("cannot keep backup", bak, err);
    }
    return {};
}

FileResult WriteReplacing(const fs::path& path, std::string_view bytes, const BackupRule* backup) {
    // Once per process: a write past the file-size limit must fail, not kill.
    static const bool kNoSizeSignal = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    (void)kNoSizeSignal;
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
    FileOps& ops = FileOps::Get();
    int fd = ops.MakeTemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return Fail("cannot create a temporary file for", path, errno);

    FileResult result;
    if (!WriteAll(fd, bytes))
        result = Fail("cannot write", tmp, errno);
    else if (ops.DataSync(fd) != 0)
        result = Fail("cannot flush", tmp, errno);
    if (ops.Close(fd) != 0 && result.ok) result = Fail("cannot close", tmp, errno);
    if (result.ok && backup) result = KeepBackup(path, *backup);
    if (result.ok && ops.Rename(tmp.c_str(), path.c_str()) != 0) result = Fail("cannot replace", path, errno);
    if (!result.ok) {
        ops.Unlink(tmp.c_str());
        return result;
    }
    return SyncFolder(dir);
}
}  // namespace

fs::path AtomicFile::BackupPath(const fs::path& path) { return Sibling(path, ".bak"); }

FileResult AtomicFile::Write(const fs::path& path, std::string_view bytes, const BackupRule& backup) {
    return WriteReplacing(path, bytes, &backup);
}

FileRead AtomicFile::Read(const fs::path& path, std::size_t maxBytes) {
    FileRead out;
    // O_NONBLOCK: opening a FIFO planted under the file's name must not hang.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int err = errno;
        struct stat st {};
        // ENOTDIR: a part of the path is a plain file, so this file cannot
        // exist. A name that is there (a link to nothing) is no missing file.
        if ((err == ENOENT || err == ENOTDIR) && ::lstat(path.c_str(), &st) != 0) return out;
        out.status = FileRead::Status::Failed;
        out.error = err == ENOENT ? path.string() + " is a link to nothing" : Fail("cannot open", path, err).error;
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

namespace {
// The number of a damaged copy's name: 0 for "<base>", n for "<base>.n", -1
// for any other name.
long CorruptNumber(const std::string& name, const std::string& base) {
    if (name == base) return 0;
    if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
        return -1;
    const std::string digits = name.substr(base.size() + 1);
    if (digits.size() > 9 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return std::stol(digits);
}
}  // namespace

FileResult AtomicFile::MoveAside(const fs::path& path, fs::path* movedTo) {
    const std::string base = path.filename().string() + ".corrupt";
    const fs::path dir = FolderOf(path);
    std::vector<long> taken;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (long n = CorruptNumber(it->path().filename().string(), base); n >= 0) taken.push_back(n);
    std::sort(taken.begin(), taken.end());
    long next = taken.empty() ? 0 : taken.back() + 1;
    fs::path target;
    // A few tries: another copy may take the number meanwhile.
    for (int tries = 0;; ++tries, ++next) {
        target = Sibling(path, next == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(next));
        // link() refuses an existing name, so no earlier copy is ever replaced.
        if (::link(path.c_str(), target.c_str()) == 0) {
            if (::unlink(path.c_str()) != 0) return Fail("cannot remove", path, errno);
            break;
        }
        int err = errno;
        if (err == EPERM || err == ENOTSUP || err == EMLINK) {
            // No hard links here: rename, refusing to replace an existing name.
            if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) break;
            err = errno;
        }
        if (err != EEXIST || tries == 10) return Fail("cannot move aside", path, err);
    }
    if (movedTo) *movedTo = target;
    for (long n : taken) {
        if (n > next - kKeptCorruptCopies) break;
        ::unlink(Sibling(path, n == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(n)).c_str());
    }
    return SyncFolder(dir);
}

int AtomicFile::RemoveStaleTemporaries(const fs::path& dir) {
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".<name>.tmp." and mkostemp's six characters; "<name>.bak.tmp".
        const bool temporary =
            (name.size() > 13 && name[0] == '.' && name.compare(name.size() - 11, 5, ".tmp.") == 0) ||
            (name.size() > 8 && name.ends_with(".bak.tmp"));
        struct stat st {};
        if (!temporary || ::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(it->path().c_str()) == 0) ++removed;
    }
    if (removed > 0) SyncFolder(dir);
    return removed;
}

FileResult AtomicFile::Remove(const fs::path& path) {
    if (::unlink(path.c_str()) != 0) {
        if (errno == ENOENT) return {};
        return Fail("cannot remove", path, errno);
    }
    return SyncFolder(FolderOf(path));
}

}  // namespace engine
