// The real write paths of the save file and the settings under a file-ops
// layer that records every call and can fail any one of them: the order is
// the one that survives a power cut, and a failure at any step, with any of
// the errors a disk gives, leaves the old file whole, says so in one line,
// keeps the state in memory, and lets the next write succeed.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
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
protected:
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

TEST_F(WriteFailureTest, AFailureAtAnyStepKeepsTheOldFileWholeAndTheStateInMemory) {
    const char* steps[] = {"mktemp", "write", "fdatasync", "close", "link", "rename backup", "rename", "sync folder"};
    const int errors[] = {ENOSPC, EIO, EACCES, EFBIG};
    engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const char* file : {"save", "settings"}) {
        for (const char* step : steps) {
            for (int err : errors) {
                SCOPED_TRACE(std::string(file) + ", " + step + ", " + std::strerror(err));
                fs::remove_all(dir_);
                store.Reset();
                store.Open(engine::Folders::Config());
                const bool save = file == std::string("save");
                auto write = [&](int n) {
                    if (save) return SaveSystem::SaveGame(State(n));
                    store.SetInt("n", n);
                    return store.Save();
                };
                auto onDisk = [&] {
                    if (save) return SaveSystem::LoadGame(-1).currentLevel;
                    engine::SettingsStore reader;
                    reader.Open(engine::Folders::Config());
                    return reader.GetInt("n", -1);
                };
                ASSERT_TRUE(write(1));
                ASSERT_TRUE(write(2));  // a backup beside it
                ScriptedOps ops;
                ops.failStep = step;
                ops.failErrno = err;
                engine::FileOps::Use(&ops);
                engine::Log::ClearBuffer();
                EXPECT_FALSE(write(3));
                engine::FileOps::Use(nullptr);
                EXPECT_EQ(EngineErrors(), 1u) << "one error line";
                EXPECT_NE(engine::Log::Buffer().back().text.find(std::strerror(err)), std::string::npos)
                    << engine::Log::Buffer().back().text;
                // The rename is the moment of the switch: a failure after it
                // may leave the new file, never a mix.
                const int held = onDisk();
                if (std::string(step) == "sync folder")
                    EXPECT_TRUE(held == 2 || held == 3) << held;
                else
                    EXPECT_EQ(held, 2);
                if (!save) {
                    EXPECT_TRUE(store.IsDirty()) << "kept to be written again";
                    EXPECT_EQ(store.GetInt("n"), 3);
                }
                int temporaries = 0;
                for (const fs::path& d : {engine::Folders::Data(), engine::Folders::Config()}) {
                    std::error_code ec;
                    for (fs::directory_iterator it(d, ec), end; !ec && it != end; it.increment(ec))
                        temporaries += it->path().filename().string().find(".tmp") != std::string::npos;
                }
                EXPECT_EQ(temporaries, 0);
                // Play goes on: the next write succeeds.
                EXPECT_TRUE(write(4));
                EXPECT_EQ(onDisk(), 4);
            }
        }
    }
}

}  // namespace
