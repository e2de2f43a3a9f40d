// The real write paths of the save file, the settings, the achievements and
// the reminder schedule under a file-ops
// layer that records every call and can fail any one of them: the order is
// the one that survives a power cut, and a failure at any step, with any of
// the errors a disk gives, leaves the old file whole, says so in one line,
// keeps the state in memory, and lets the next write succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileOps.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/SaveSystem.h"

using namespace Tolvane::Utils;
namespace fs = std::filesystem;

namespace {

// Records each call by step name; fails the first call of `failStep`.
class ScriptedOps : public engine::FileOps {
public:
    std::vector<std::string> calls;
    std::string failStep;
    int failErrno = 0;

    int MakeTemp(char* pattern, int flags) override { return Step("mktemp") ? -1 : FileOps::MakeTemp(pattern, flags); }
    ssize_t Write(int fd, const void* b, std::size_t n) override {
        return Step("write") ? -1 : FileOps::Write(fd, b, n);
    }
    int DataSync(int fd) override { return Step("fdatasync") ? -1 : FileOps::DataSync(fd); }
    int Close(int fd) override {
        const bool fail = Step("close");
        FileOps::Close(fd);  // a failed close still frees the descriptor
        return fail ? -1 : 0;
    }
    int Link(const char* from, const char* to) override { return Step("link") ? -1 : FileOps::Link(from, to); }
    int Rename(const char* from, const char* to) override {
        return Step(std::string_view(to).ends_with(".bak") ? "rename backup" : "rename") ? -1
                                                                                         : FileOps::Rename(from, to);
    }
    int Unlink(const char* path) override {
        calls.push_back("unlink");
        return FileOps::Unlink(path);
    }
    int SyncFolder(int fd) override { return Step("sync folder") ? -1 : FileOps::SyncFolder(fd); }

private:
    bool Step(const std::string& name) {
        calls.push_back(name);
        if (name != failStep) return false;
        failStep.clear();  // the first call only
        errno = failErrno;
        return true;
    }
};

class WriteFailureTest : public ::testing::Test {
public:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zarnel-writefail-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        engine::Folders::SetRoot(dir_);
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::FileOps::Use(nullptr);
        engine::SettingsStore::Get().Reset();
        engine::Log::SetEcho(true);
        fs::remove_all(dir_);
    }
    static std::size_t EngineErrors() {
        std::size_t n = 0;
        for (const engine::LogEntry& e : engine::Log::Buffer()) n += e.engine && e.level == engine::LogLevel::Error;
        return n;
    }
    static SaveData State(int level) {
        SaveData d = DefaultSaveData(0);
        d.currentLevel = level;
        return d;
    }

protected:
    fs::path dir_;
};

// Data on the disk before the name points at it, the name on the disk after.
TEST_F(WriteFailureTest, AWriteSyncsTheDataBeforeTheRenameAndTheFolderAfter) {
    ASSERT_TRUE(SaveSystem::SaveGame(State(1)));
    ScriptedOps ops;
    engine::FileOps::Use(&ops);
    ASSERT_TRUE(SaveSystem::SaveGame(State(2)));
    const std::vector<std::string> expected = {"mktemp", "write",         "fdatasync", "close",      "unlink",
                                               "link",   "rename backup", "rename",    "sync folder"};
    EXPECT_EQ(ops.calls, expected);
}

// One file's real write path: write the number n, read back what the disk
// holds (-1: nothing), and what the game keeps in memory.
struct Subject {
    std::function<bool(int)> write;
    std::function<int()> onDisk;
    std::function<int()> inMemory;
};

// The services are made per case, as the game makes them at start, over
// an empty folder.
Subject MakeSubject(const std::string& file, std::unique_ptr<engine::LocalGameServices>& achievements,
                    std::unique_ptr<engine::DesktopNotificationService>& schedule) {
    engine::SettingsStore& store = engine::SettingsStore::Get();
    if (file == "save")
        return {[](int n) { return SaveSystem::SaveGame(WriteFailureTest::State(n)); },
                [] { return SaveSystem::LoadGame(-1).currentLevel; },
                [] { return -1; }};  // the caller keeps the save data
    if (file == "settings")
        return {[&store](int n) {
                    store.SetInt("n", n);
                    return store.Save();
                },
                [] {
                    engine::SettingsStore reader;
                    reader.Open(engine::Folders::Config());
                    return reader.GetInt("n", -1);
                },
                [&store] { return store.IsDirty() ? store.GetInt("n") : -1; }};
    if (file == "achievements") {
        const fs::path path = engine::Folders::Data() / engine::AchievementStore::kFileName;
        achievements = std::make_unique<engine::LocalGameServices>(path);
        engine::LocalGameServices* s = achievements.get();
        return {[s](int n) {
                    s->ReportProgress("n", n, {});
                    return s->Flush();
                },
                [path] {
                    const engine::AchievementStore::Progress p = engine::AchievementStore::Load(path);
                    return p.count("n") ? static_cast<int>(p.at("n")) : -1;
                },
                [s] { return static_cast<int>(s->progress().at("n")); }};
    }
    const fs::path path = engine::Folders::State() / engine::ReminderSchedule::kFileName;
    schedule = std::make_unique<engine::DesktopNotificationService>(
        engine::DesktopNotificationService::Options{engine::DesktopNotificationService::Timers::Off, path});
    engine::DesktopNotificationService* s = schedule.get();
    s->RegisterChannel({"c", "Channel", "", 3});
    // Written on the service's worker: its error line arrives through the
    // main thread's queue.
    return {[s](int n) {
                const std::size_t before = WriteFailureTest::EngineErrors();
                s->CancelAllScheduledNotifications();
                engine::Notification note;
                note.title = "t";
                note.fireTime = {2030, 1, 1, 12, 0, 0, 0};
                s->SendNotification(note, "c", n);
                s->WaitIdle();
                engine::MainThreadQueue::Get().Drain();
                return WriteFailureTest::EngineErrors() == before;
            },
            [path] {
                const engine::FileRead read = engine::AtomicFile::Read(path, engine::ReminderSchedule::kMaxFileBytes);
                std::vector<engine::Reminder> held;
                if (!read.Ok() || !engine::ReminderSchedule::Parse(read.bytes, held).empty() || held.size() != 1)
                    return -1;
                return held.front().id;
            },
            [s] { return s->schedule().size() == 1 ? s->schedule().front().id : -1; }};
}

TEST_F(WriteFailureTest, AFailureAtAnyStepKeepsTheOldFileWholeAndTheStateInMemory) {
    const char* steps[] = {"mktemp", "write", "fdatasync", "close", "link", "rename backup", "rename", "sync folder"};
    const int errors[] = {ENOSPC, EIO, EACCES, EFBIG};
    engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const char* file : {"save", "settings", "achievements", "schedule"}) {
        for (const char* step : steps) {
            for (int err : errors) {
                SCOPED_TRACE(std::string(file) + ", " + step + ", " + std::strerror(err));
                fs::remove_all(dir_);
                store.Reset();
                store.Open(engine::Folders::Config());
                std::unique_ptr<engine::LocalGameServices> achievements;
                std::unique_ptr<engine::DesktopNotificationService> schedule;
                const Subject subject = MakeSubject(file, achievements, schedule);
                ASSERT_TRUE(subject.write(1));
                ASSERT_TRUE(subject.write(2));  // a backup beside it
                ScriptedOps ops;
                ops.failStep = step;
                ops.failErrno = err;
                engine::FileOps::Use(&ops);
                engine::Log::ClearBuffer();
                EXPECT_FALSE(subject.write(3));
                engine::FileOps::Use(nullptr);
                EXPECT_EQ(EngineErrors(), 1u) << "one error line";
                EXPECT_NE(engine::Log::Buffer().back().text.find(std::strerror(err)), std::string::npos)
                    << engine::Log::Buffer().back().text;
                // The rename is the moment of the switch: a failure after it
                // may leave the new file, never a mix.
                const int held = subject.onDisk();
                if (std::string(step) == "sync folder")
                    EXPECT_TRUE(held == 2 || held == 3) << held;
                else
                    EXPECT_EQ(held, 2);
                if (std::string(file) != "save") {
                    EXPECT_EQ(subject.inMemory(), 3) << "kept to be written again";
                }
                int temporaries = 0;
                for (const fs::path& d :
                     {engine::Folders::Data(), engine::Folders::Config(), engine::Folders::State()}) {
                    std::error_code ec;
                    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec))
                        temporaries += it->path().filename().string().find(".tmp") != std::string::npos;
                }
                EXPECT_EQ(temporaries, 0);
                // Play goes on: the next write succeeds.
                EXPECT_TRUE(subject.write(4));
                EXPECT_EQ(subject.onDisk(), 4);
            }
        }
    }
}

}  // namespace
