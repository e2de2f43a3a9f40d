// One running copy per data folder: the lock is refused to a second holder,
// in this process or another, is free again once its holder ends (also when
// killed), never follows a link planted as the lock file, and a session on
// a held folder refuses to start before it touches any file there.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/app/Session.h"
#include "engine/core/Log.h"
#include "engine/storage/InstanceLock.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The tests lock dir_ / "data", which SetUp does not create: a first Acquire has to make the
// folder as well.
class InstanceLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zarnel-lock-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // What a child process gets when it tries the lock now.
    InstanceLock::Status InAnotherProcess() const {
        const pid_t pid = ::fork();
        if (pid == 0) {
            std::unique_ptr<InstanceLock> lock;
            std::string error;
            // The status travels as the exit code, which keeps only eight bits, so its values must
            // stay within 0 to 255. _exit runs no destructors, so a lock won here is given up by
            // the end of the process, not by InstanceLock.
            _exit(static_cast<int>(InstanceLock::Acquire(dir_ / "data", lock, error)));
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return static_cast<InstanceLock::Status>(WEXITSTATUS(status));
    }

    fs::path dir_;
};

TEST_F(InstanceLockTest, OneHolderAtATimeInThisProcessOrAnother) {
    std::unique_ptr<InstanceLock> first, second;
    std::string error;
    ASSERT_EQ(InstanceLock::Acquire(dir_ / "data", first, error), InstanceLock::Status::Held) << error;
    EXPECT_EQ(first->path(), dir_ / "data" / InstanceLock::kFileName);
    EXPECT_EQ(InstanceLock::Acquire(dir_ / "data", second, error), InstanceLock::Status::Busy);
    EXPECT_EQ(second, nullptr);
    EXPECT_NE(error.find("another copy of Zarnel is running with the data folder " + (dir_ / "data").string()),
              std::string::npos)
        << error;
    EXPECT_EQ(InAnotherProcess(), InstanceLock::Status::Busy);
    // Destroying the holder is what frees the lock. The child below then gets it and exits, which
    // leaves it free again for the last Acquire.
    first.reset();
    EXPECT_EQ(InAnotherProcess(), InstanceLock::Status::Held);
    EXPECT_EQ(InstanceLock::Acquire(dir_ / "data", second, error), InstanceLock::Status::Held) << error;
}

TEST_F(InstanceLockTest, AKilledHolderLeavesTheLockFree) {
    // The child sends one byte once it has tried the lock, so the parent never tests the lock
    // before the child has it.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::unique_ptr<InstanceLock> lock;
        std::string error;
        // The bool becomes 0 or 1, so the parent can tell a failed Acquire from a held lock.
        const char held = InstanceLock::Acquire(dir_ / "data", lock, error) == InstanceLock::Status::Held;
        if (::write(ready[1], &held, 1) != 1) _exit(2);
        ::pause();
        _exit(0);
    }
    char held = 0;
    // Blocks until the child has reported; from then on the child sits in pause() with the lock in
    // its hands.
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    ASSERT_EQ(held, 1);
    std::unique_ptr<InstanceLock> lock;
    std::string error;
    // Busy shows that the child really holds the lock, without which the Held at the end would
    // prove nothing. The waitpid after the kill matters too: kill only sends the signal, and the
    // lock may still be held until the process is gone.
    EXPECT_EQ(InstanceLock::Acquire(dir_ / "data", lock, error), InstanceLock::Status::Busy);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(InstanceLock::Acquire(dir_ / "data", lock, error), InstanceLock::Status::Held) << error;
}

TEST_F(InstanceLockTest, ALinkAsTheLockFileIsNotFollowed) {
    fs::create_directories(dir_ / "data");
    std::ofstream(dir_ / "elsewhere") << "keep";
    // The target exists and is an ordinary file, so an open that followed the link would succeed
    // and the test would see Held.
    fs::create_symlink(dir_ / "elsewhere", dir_ / "data" / InstanceLock::kFileName);
    std::unique_ptr<InstanceLock> lock;
    std::string error;
    EXPECT_EQ(InstanceLock::Acquire(dir_ / "data", lock, error), InstanceLock::Status::Unusable);
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST_F(InstanceLockTest, ASessionOnAHeldFolderRefusesBeforeTouchingItsFiles) {
    std::unique_ptr<InstanceLock> other;
    std::string error;
    ASSERT_EQ(InstanceLock::Acquire(dir_ / "data", other, error), InstanceLock::Status::Held) << error;
    // The other copy's write in flight.
    const fs::path inFlight = dir_ / "data" / ".ZarnelSave.dat.tmp.a1B2c3";
    std::ofstream(inFlight) << "half";
    SessionOptions options;
    options.mode = SessionMode::Headless;
    options.folders = SessionOptions::Folders::Given;
    // The session places its data folder at dir_ / "data", the very folder that is locked above.
    options.dataDir = dir_;
    try {
        Session session(options);
        ADD_FAILURE() << "a second session started on a held folder";
    } catch (const std::runtime_error& e) {
        // The constructor passes on the message from the lock, so the user learns why the start
        // was refused.
        EXPECT_NE(std::string(e.what()).find("another copy of Zarnel is running"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(fs::exists(inFlight));
    EXPECT_FALSE(fs::exists(dir_ / "config")) << "nothing made in the folders either";
    other.reset();
    {
        Session session(options);
        // Checked while the session is still alive, so the removal belongs to its start and not to
        // its shutdown.
        EXPECT_FALSE(fs::exists(inFlight)) << "the lock free: the start clears what a killed run left";
    }
}

}  // namespace
}  // namespace engine
