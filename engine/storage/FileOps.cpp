/*
 * Passes each operation straight to its POSIX call, through an object chosen per session. Use
 * stores a pointer in the session state and Get reads it on every call, so a change reaches only
 * callers that fetch the ops afterwards.
 */
#include "engine/storage/FileOps.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/SessionState.h"

namespace engine {

int FileOps::MakeTemp(char* pattern, int flags) { return ::mkostemp(pattern, flags); }
ssize_t FileOps::Write(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int FileOps::DataSync(int fd) { return ::fdatasync(fd); }
int FileOps::Close(int fd) { return ::close(fd); }
int FileOps::Link(const char* from, const char* to) { return ::link(from, to); }
int FileOps::Rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::Unlink(const char* path) { return ::unlink(path); }
int FileOps::SyncFolder(int fd) { return ::fsync(fd); }

namespace {
struct FileOpsState {
    // Null selects the POSIX calls; the pointer is borrowed, never deleted here.
    FileOps* installed = nullptr;
};
}  // namespace

FileOps& FileOps::Get() {
    static FileOps posix;
    FileOps* ops = SessionState::Current().Get<FileOpsState>().installed;
    return ops ? *ops : posix;
}

void FileOps::Use(FileOps* ops) { SessionState::Current().Get<FileOpsState>().installed = ops; }

}  // namespace engine
