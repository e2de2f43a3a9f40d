#pragma once
// FileOps: the system calls by which AtomicFile changes the disk, behind one
// seam, so a test can record their order (what a power cut would leave) and
// make any one of them fail. The game uses the plain POSIX calls; a session
// may install other ops (FileOps::Use) for as long as it lives.
#include <sys/types.h>

#include <cstddef>

namespace engine {

class FileOps {
public:
    virtual ~FileOps() = default;

    // Each returns what the system call returns and sets errno as it does.
    virtual int MakeTemp(char* pattern, int flags);  // mkostemp
    virtual ssize_t Write(int fd, const void* bytes, std::size_t size);
    virtual int DataSync(int fd);  // fdatasync
    virtual int Close(int fd);
    virtual int Link(const char* from, const char* to);
    virtual int Rename(const char* from, const char* to);
    virtual int Unlink(const char* path);
    virtual int SyncFolder(int fd);  // fsync of a folder opened for reading

    // The session's ops (the POSIX ones unless a test installed others).
    static FileOps& Get();
    // Installs `ops` for the current session; nullptr restores the POSIX
    // ones. The caller keeps `ops` alive while it is installed.
    static void Use(FileOps* ops);
};

}  // namespace engine
