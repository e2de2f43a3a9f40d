// The desktop's game services: progress kept per id, never dropping, in a
// file written at most once a second under a burst of reports, at once on an
// unlock and on pause; the file survives a restart and a damaged one falls
// back to its backup like every file of the game.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <limits>

#include "engine/platform/LocalGameServices.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/FileOps.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace engine {
namespace {

class LocalGameServicesTest : public enginetest::QuietEngineTest {
protected:
    LocalGameServices& Install() {
        GameServices::Use(std::make_unique<LocalGameServices>(file()));
        return dynamic_cast<LocalGameServices&>(GameServices::Get());
    }
    std::filesystem::path file() const { return data_.path() / "data" / AchievementStore::kFileName; }
    AchievementStore::Progress OnDisk() const {
        AchievementStore::Progress p;
        const FileRead read = AtomicFile::Read(file(), AchievementStore::kMaxFileBytes);
        EXPECT_TRUE(read.Ok());
        EXPECT_EQ(AchievementStore::Parse(read.bytes, p), "");
        return p;
    }
    static void Report(const std::string& id, double percent) { GameServices::Get().ReportProgress(id, percent, {}); }

    enginetest::TempDataFolder data_{"zarnel-local-services"};
};

TEST_F(LocalGameServicesTest, ABurstOfReportsIsWrittenAtMostOnceASecond) {
    LocalGameServices& services = Install();
    // Three seconds of play with a bounce report every frame.
    for (int frame = 0; frame < 180; ++frame) {
        Report("CgkIhLz4kZ8XEAIQBQ", frame * 0.5);
        RunFrames(1);
    }
    EXPECT_GE(services.writes(), 3);
    EXPECT_LE(services.writes(), 4) << "the first report, then one a second";
    RunFrames(61);
    EXPECT_DOUBLE_EQ(OnDisk().at("CgkIhLz4kZ8XEAIQBQ"), 89.5) << "the last value is written within a second";
}

TEST_F(LocalGameServicesTest, AnUnlockIsWrittenAtOnceAndPauseWritesWhatIsLeft) {
    LocalGameServices& services = Install();
    Report("CgkIhLz4kZ8XEAIQAg", 2.0);
    Report("CgkIhLz4kZ8XEAIQAg", 4.0);
    const int before = services.writes();
    Report("CgkIhLz4kZ8XEAIQAQ", 100.0);
    EXPECT_EQ(services.writes(), before + 1);
    EXPECT_DOUBLE_EQ(OnDisk().at("CgkIhLz4kZ8XEAIQAQ"), 100.0);
    Report("CgkIhLz4kZ8XEAIQAQ", 100.0);
    EXPECT_EQ(services.writes(), before + 1) << "an unlock reported again changes nothing";

    Report("CgkIhLz4kZ8XEAIQAg", 6.0);
    Engine::Get().ApplicationPause(true);
    EXPECT_DOUBLE_EQ(OnDisk().at("CgkIhLz4kZ8XEAIQAg"), 6.0);
}

TEST_F(LocalGameServicesTest, ProgressNeverDropsAndRefusedReportsSaySo) {
    Install();
    struct Case {
        std::string id;
        double percent;
        bool ok;
        double kept;
    };
    const Case cases[] = {
        {"CgkIhLz4kZ8XEAIQBQ", 50.0, true, 50.0},
        {"CgkIhLz4kZ8XEAIQBQ", 20.0, true, 50.0},
        {"CgkIhLz4kZ8XEAIQBQ", std::numeric_limits<double>::quiet_NaN(), false, 50.0},
        {"CgkIhLz4kZ8XEAIQBQ", std::numeric_limits<double>::infinity(), false, 50.0},
        {"CgkIhLz4kZ8XEAIQBQ", 250.0, true, 100.0},
        {"", 10.0, false, 0.0},
        {"bad id/../x", 10.0, false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " " + std::to_string(c.percent));
        int results = 0;
        bool ok = !c.ok;
        GameServices::Get().ReportProgress(c.id, c.percent, [&](bool success) {
            ++results;
            ok = success;
        });
        EXPECT_EQ(results, 0) << "never inside the call";
        MainThreadQueue::Get().Drain();
        EXPECT_EQ(results, 1);
        EXPECT_EQ(ok, c.ok);
        auto& progress = dynamic_cast<LocalGameServices&>(GameServices::Get()).progress();
        const auto it = progress.find(c.id);
        EXPECT_DOUBLE_EQ(it == progress.end() ? 0.0 : it->second, c.kept);
    }
}

TEST_F(LocalGameServicesTest, UnlocksSurviveARestartAndADamagedFileFallsBackToItsBackup) {
    Install();
    Report("CgkIhLz4kZ8XEAIQAQ", 100.0);
    Report("CgkIhLz4kZ8XEAIQBA", 100.0);  // the second write keeps the first as the backup
    GameServices::Use(nullptr);           // quit

    EXPECT_EQ(LocalGameServices(file()).progress().count("CgkIhLz4kZ8XEAIQBA"), 1u) << "after a restart";

    std::ofstream(file(), std::ios::trunc) << "{\"format\": 1, \"progress\": {\"x\": ";
    const AchievementStore::Progress restored = LocalGameServices(file()).progress();
    EXPECT_EQ(restored.count("CgkIhLz4kZ8XEAIQAQ"), 1u) << "the backup's unlock";
    EXPECT_TRUE(std::filesystem::exists(file().string() + ".corrupt")) << "the damaged file is kept";
}

// A full disk: every write fails while it lasts.
struct FullDisk : FileOps {
    bool full = true;
    ssize_t Write(int fd, const void* bytes, std::size_t size) override {
        if (!full) return FileOps::Write(fd, bytes, size);
        errno = ENOSPC;
        return -1;
    }
};

// A write that fails leaves the unlock due, not forgotten: one error line
// however often it is tried, and the first write that can succeed (the next
// second, a pause, the quit) puts it on the disk.
TEST_F(LocalGameServicesTest, AFailedWriteStaysDueWithOneErrorLine) {
    LocalGameServices& services = Install();
    Report("CgkIzarnel_first01", 10.0);
    ASSERT_EQ(OnDisk().at("CgkIzarnel_first01"), 10.0);
    RunFrames(61);  // the next write is due at once
    FullDisk disk;
    FileOps::Use(&disk);
    Log::ClearBuffer();
    Report("CgkIzarnel_first01", 100.0);  // an unlock: written at once, and refused
    const int before = services.writes();
    RunFrames(200);  // tried again each second
    EXPECT_GE(services.writes(), before + 2);
    EXPECT_FALSE(services.Flush());
    std::size_t errors = 0;
    for (const LogEntry& e : Log::Buffer()) errors += e.engine && e.level == LogLevel::Error;
    EXPECT_EQ(errors, 1u);
    EXPECT_EQ(services.progress().at("CgkIzarnel_first01"), 100.0) << "kept in memory";
    EXPECT_EQ(OnDisk().at("CgkIzarnel_first01"), 10.0) << "the old file whole";
    disk.full = false;
    services.ApplicationPause(true);
    FileOps::Use(nullptr);
    EXPECT_EQ(OnDisk().at("CgkIzarnel_first01"), 100.0);
}

TEST(AchievementStore, ParseRefusesWhatIsNotAProgressDocument) {
    const char* bad[] = {
        "",
        "[]",
        R"({"format": 2, "progress": {}})",
        R"({"format": 1, "progress": []})",
        R"({"format": 1, "progress": {"a": "50"}})",
        R"({"format": 1, "progress": {"a": -1}})",
        R"({"format": 1, "progress": {"a": 100.5}})",
        R"({"format": 1, "progress": {"a b": 5}})",
    };
    for (const char* doc : bad) {
        AchievementStore::Progress out{{"kept", 1.0}};
        EXPECT_NE(AchievementStore::Parse(doc, out), "") << doc;
        EXPECT_TRUE(out.empty()) << doc;
    }
    AchievementStore::Progress out;
    EXPECT_EQ(AchievementStore::Parse(AchievementStore::Serialize({{"a", 42.5}}), out), "");
    EXPECT_DOUBLE_EQ(out.at("a"), 42.5);
}

}  // namespace
}  // namespace engine
