/*
 * Ties an exclusive flock to an object's lifetime: Acquire makes the folder, opens the file, locks
 * it and hands the descriptor to the object, whose destructor closes it.
 */
#include "engine/storage/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/storage/Folders.h"

namespace engine {

InstanceLock::Status InstanceLock::Acquire(const std::filesystem::path& dataDir, std::unique_ptr<InstanceLock>& lock,
                                           std::string& error) {
    // Releases any lock the caller still holds first: flock counts a second open of the same file
    // as a rival even within one process, so the attempt would end as Busy.
    lock.reset();
    error.clear();
    if (!Folders::MakeFolders(dataDir, error)) return Status::Unusable;
    const std::filesystem::path path = dataDir / kFileName;
    // O_NOFOLLOW: a link planted as the lock file is refused, never followed.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return Status::Unusable;
    }
    int r;
    do {
        r = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        // Saved first, since close may overwrite errno.
        const int e = errno;
        ::close(fd);
        if (e == EWOULDBLOCK) {
            error = "another copy of Zarnel is running with the data folder " + dataDir.string() + " (it holds " +
                    path.string() + ")";
            return Status::Busy;
        }
        error = "cannot lock " + path.string() + ": " + std::strerror(e);
        return Status::Unusable;
    }
    lock.reset(new InstanceLock(fd, path));
    return Status::Held;
}

// Closing drops the flock; the file stays on the disk.
InstanceLock::~InstanceLock() { ::close(fd_); }

}  // namespace engine
