#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "zarnel-atomic-XXXXXX").string();
        dir_ = mkdtemp(t.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Plant(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

    fs::path dir_;
};

TEST_F(AtomicFileTest, WriteCreatesFolderAndPrivateFileAndReadsBackEveryByte) {
    const fs::path file = dir_ / "new" / "folder" / "save.dat";
    const std::string bytes("bin\0ary\xff\n", 10);
    FileResult r = AtomicFile::Write(file, bytes);
    ASSERT_TRUE(r) << r.error;
    FileRead read = AtomicFile::Read(file, 1024);
    ASSERT_TRUE(read.Ok()) << read.error;
    EXPECT_EQ(read.bytes, bytes);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(AtomicFileTest, EachWriteKeepsThePreviousFileAsBackupAndLeavesNoTemporaries) {
    const fs::path file = dir_ / "settings.json";
    for (const char* text : {"one", "two", "three"}) ASSERT_TRUE(AtomicFile::Write(file, text));
    EXPECT_EQ(Slurp(file), "three");
    EXPECT_EQ(Slurp(AtomicFile::BackupPath(file)), "two");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"settings.json", "settings.json.bak"}));
}

TEST_F(AtomicFileTest, WriteFailureIsReportedNotThrown) {
    Plant(dir_ / "plain", "x");
    FileResult r = AtomicFile::Write(dir_ / "plain" / "file", "data");
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("plain"), std::string::npos) << r.error;
}

TEST_F(AtomicFileTest, ReadTellsMissingTooLargeAndNotAFileApart) {
    const fs::path file = dir_ / "f";
    EXPECT_EQ(AtomicFile::Read(file, 10).status, FileRead::Status::Missing);
    Plant(file, "0123456789");
    EXPECT_TRUE(AtomicFile::Read(file, 10).Ok()) << "a file of exactly the cap is read";
    FileRead big = AtomicFile::Read(file, 9);
    EXPECT_EQ(big.status, FileRead::Status::TooLarge);
    EXPECT_TRUE(big.bytes.empty());
    EXPECT_FALSE(big.error.empty());
    EXPECT_EQ(AtomicFile::Read(dir_, 10).status, FileRead::Status::Failed);
    // A FIFO under the file's name must neither hang the reader nor be read.
    ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(AtomicFile::Read(dir_ / "fifo", 10).status, FileRead::Status::Failed);
}

TEST_F(AtomicFileTest, MoveAsideNeverOverwritesAnEarlierCorruptCopy) {
    const fs::path file = dir_ / "save.dat";
    const char* expected[] = {"save.dat.corrupt", "save.dat.corrupt.1", "save.dat.corrupt.2"};
    for (int i = 0; i < 3; ++i) {
        Plant(file, "bad " + std::to_string(i));
        fs::path moved;
        FileResult r = AtomicFile::MoveAside(file, &moved);
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(moved, dir_ / expected[i]);
        EXPECT_FALSE(fs::exists(file));
    }
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Slurp(dir_ / expected[i]), "bad " + std::to_string(i));
    EXPECT_FALSE(AtomicFile::MoveAside(file)) << "nothing to move is an error";
}

TEST_F(AtomicFileTest, RemoveOfAMissingFileSucceeds) {
    const fs::path file = dir_ / "f";
    EXPECT_TRUE(AtomicFile::Remove(file));
    Plant(file, "x");
    EXPECT_TRUE(AtomicFile::Remove(file));
    EXPECT_FALSE(fs::exists(file));
}

// ---- killed writers --------------------------------------------------------

struct KillTally {
    int kills = 0;
    int whole = 0;         // the file was exactly one of the two contents
    int sawSecond = 0;     // ... and it was the content the writer starts with
    std::string firstBad;  // description of the first damaged observation
};

// Forks a child that rewrites `file` forever with `write`, alternating two
// large contents of different lengths, and kills it with SIGKILL after a
// random 0-3 ms, up to `rounds` times or about three seconds in all — but
// never fewer than kMinKills times, however slow a loaded machine makes each
// synced write (a hard cap of 60 s keeps a stuck disk from hanging the run).
constexpr int kMinKills = 50;
KillTally KillWhileRewriting(const fs::path& file, const std::function<void(const std::string&)>& write, int rounds) {
    const std::string a(300 * 1024, 'a');
    const std::string b = std::string(200 * 1024, 'b') + "end";
    write(a);
    std::random_device seed;
    std::mt19937 rng(seed());
    std::uniform_int_distribution<int> pauseUs(0, 3000);
    KillTally t;
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(3), cap = start + std::chrono::seconds(60);
    for (; t.kills < rounds; ++t.kills) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= cap || (now >= deadline && t.kills >= kMinKills)) break;
        pid_t pid = fork();
        if (pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            for (unsigned i = 0;; ++i) write(i % 2 == 0 ? b : a);
        }
        if (pid < 0) break;
        usleep(static_cast<useconds_t>(pauseUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        std::string got;
        if (FileRead r = AtomicFile::Read(file, 1 << 20); r.Ok())
            got = std::move(r.bytes);
        else if (t.firstBad.empty())
            t.firstBad = "unreadable: " + r.error;
        if (got == a || got == b) {
            ++t.whole;
            t.sawSecond += got == b;
        } else if (t.firstBad.empty()) {
            t.firstBad = "after kill " + std::to_string(t.kills) + ": " + std::to_string(got.size()) + " bytes";
        }
    }
    return t;
}

TEST_F(AtomicFileTest, KilledWriterAlwaysLeavesTheOldOrTheNewFileWhole) {
    const fs::path file = dir_ / "save.dat";
    KillTally t = KillWhileRewriting(
        file, [&](const std::string& bytes) { AtomicFile::Write(file, bytes); }, 200);
    ASSERT_GE(t.kills, kMinKills) << "too few rounds to mean anything";
    EXPECT_EQ(t.whole, t.kills) << t.firstBad;
    EXPECT_GT(t.sawSecond, 0) << "the writer never finished a write: the kills proved nothing";
    // The backup is a file the writer once finished, so it is whole as well.
    FileRead bak = AtomicFile::Read(AtomicFile::BackupPath(file), 1 << 20);
    ASSERT_TRUE(bak.Ok());
    EXPECT_TRUE(bak.bytes == std::string(300 * 1024, 'a') || bak.bytes == std::string(200 * 1024, 'b') + "end");
}

// The same harness against a plain in-place rewrite: it must catch the
// damage, or the test above would pass for any writer.
TEST_F(AtomicFileTest, KillHarnessCatchesAnInPlaceRewrite) {
    const fs::path file = dir_ / "save.dat";
    KillTally t = KillWhileRewriting(
        file,
        [&](const std::string& bytes) {
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            for (std::size_t at = 0; fd >= 0 && at < bytes.size(); at += 4096)
                if (::write(fd, bytes.data() + at, std::min<std::size_t>(4096, bytes.size() - at)) < 0) break;
            if (fd >= 0) ::close(fd);
        },
        50);
    EXPECT_LT(t.whole, t.kills);
}

}  // namespace
}  // namespace engine
