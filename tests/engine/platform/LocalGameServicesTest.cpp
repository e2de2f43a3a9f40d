// The desktop's game services: progress kept per id, never dropping, in a
// file written at most once a second under a burst of reports, at once on an
// unlock and on pause; the file survives a restart and a damaged one falls
// back to its backup like every file of the game.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>

#include "engine/platform/LocalGameServices.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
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
