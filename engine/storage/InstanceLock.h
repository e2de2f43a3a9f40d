#pragma once
// InstanceLock: one running copy of the game per data folder.
//
// A copy that starts clears the temporaries a killed write left behind and
// then writes the player's files; a second copy on the same folders would
// delete the first one's write in flight and overwrite its progress. The
// session takes this lock first: flock on "zarnel.lock" in the data folder,
// held for the session's life and released by the kernel when the process
// ends, however it ends (a crash or a kill leaves nothing to clean up). The
// descriptor is closed on exec, so a program the game starts never holds it.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class InstanceLock {
public:
    static constexpr const char* kFileName = "zarnel.lock";

    enum class Status {
        Held,      // this process holds the lock
        Busy,      // another process holds it
        Unusable,  // the folder or the lock file cannot be made or opened
    };

    // Tries once, without waiting. `lock` is set when the status is Held;
    // `error` says what happened otherwise.
    static Status Acquire(const std::filesystem::path& dataDir, std::unique_ptr<InstanceLock>& lock,
                          std::string& error);

    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    InstanceLock(int fd, std::filesystem::path path) : fd_(fd), path_(std::move(path)) {}
    int fd_;
    std::filesystem::path path_;
};

}  // namespace engine
