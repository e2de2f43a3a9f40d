#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>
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

TEST_F(AtomicFileTest, MoveAsideKeepsOnlyTheNewestCopies) {
    const fs::path file = dir_ / "save.dat";
    for (int i = 0; i < 12; ++i) {
        Plant(file, "bad " + std::to_string(i));
        ASSERT_TRUE(AtomicFile::MoveAside(file));
    }
    std::vector<std::string> kept;
    for (const auto& e : fs::directory_iterator(dir_)) kept.push_back(Slurp(e.path()));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"bad 10", "bad 11", "bad 7", "bad 8", "bad 9"}));
}

// Only what a writer of ours leaves behind goes: other hidden files, a
// folder or a link of the same shape, and the files themselves stay.
TEST_F(AtomicFileTest, StaleTemporariesAreRemovedAndNothingElse) {
    const std::vector<std::string> stale = {".ZarnelSave.dat.tmp.Ab12Cd", ".settings.json.tmp.xxxxxx",
                                            "settings.json.bak.tmp"};
    const std::vector<std::string> kept = {"ZarnelSave.dat", "settings.json.bak", ".hidden",
                                           ".tmp.abcdef",    "notes.tmp",         "x.tmp.abcdef"};
    for (const std::string& n : stale) Plant(dir_ / n, "half");
    for (const std::string& n : kept) Plant(dir_ / n, "whole");
    fs::create_directory(dir_ / ".folder.tmp.abcdef");
    fs::create_symlink(dir_ / "ZarnelSave.dat", dir_ / ".link.tmp.abcdef");
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir_), static_cast<int>(stale.size()));
    for (const std::string& n : stale) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
    for (const std::string& n : kept) EXPECT_EQ(Slurp(dir_ / n), "whole") << n;
    EXPECT_TRUE(fs::is_directory(dir_ / ".folder.tmp.abcdef"));
    EXPECT_TRUE(fs::is_symlink(dir_ / ".link.tmp.abcdef"));
    EXPECT_EQ(AtomicFile::RemoveStaleTemporaries(dir_ / "missing"), 0);
}

// The current file becomes the backup only when it reads back whole and its
// reader accepts it; otherwise the old backup stays.
TEST_F(AtomicFileTest, OnlyAGoodCurrentFileReplacesTheBackup) {
    const fs::path file = dir_ / "save.dat";
    const BackupRule rule{8, [](std::string_view b) { return b.starts_with("good"); }};
    const struct {
        const char* name;
        std::function<void()> plant;
    } cases[] = {
        {"rejected by the rule", [&] { Plant(file, "bad"); }},
        {"larger than the rule's limit", [&] { Plant(file, "good but long"); }},
        {"a link to a good file",
         [&] {
             Plant(dir_ / "elsewhere", "good 3");
             fs::create_symlink(dir_ / "elsewhere", file);
         }},
        {"a link to nothing", [&] { fs::create_symlink(dir_ / "nowhere", file); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        ASSERT_TRUE(AtomicFile::Write(file, "good 1", rule));
        ASSERT_TRUE(AtomicFile::Write(file, "good 2", rule));
        ASSERT_EQ(Slurp(AtomicFile::BackupPath(file)), "good 1");
        fs::remove(file);
        c.plant();
        ASSERT_TRUE(AtomicFile::Write(file, "good 4", rule));
        EXPECT_EQ(Slurp(file), "good 4");
        EXPECT_FALSE(fs::is_symlink(AtomicFile::BackupPath(file)));
        EXPECT_EQ(Slurp(AtomicFile::BackupPath(file)), "good 1");
    }
}

// Under a file-size limit (ulimit -f) the kernel sends SIGXFSZ, which kills
// by default: the progress in memory would go with it. A write past the
// limit must fail like a full disk, the old file whole.
TEST_F(AtomicFileTest, AWritePastTheFileSizeLimitFailsInsteadOfKilling) {
    const fs::path file = dir_ / "save.dat";
    ASSERT_TRUE(AtomicFile::Write(file, "old"));
    pid_t pid = fork();
    if (pid == 0) {
        rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        FileResult r = AtomicFile::Write(file, std::string(std::size_t{64} * 1024, 'x'));
        _exit(!r && r.error.find("File too large") != std::string::npos ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with EFBIG";
    EXPECT_EQ(Slurp(file), "old");
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.dat"}) << "no temporary left";
}

TEST_F(AtomicFileTest, ALinkToNothingIsNoMissingFile) {
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    fs::create_symlink(dir_ / "loop", dir_ / "loop");
    for (const char* name : {"dangling", "loop"}) {
        FileRead r = AtomicFile::Read(dir_ / name, 10);
        EXPECT_EQ(r.status, FileRead::Status::Failed) << name;
        EXPECT_FALSE(r.error.empty());
    }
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
