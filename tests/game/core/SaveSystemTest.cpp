#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"
#include "game/core/SaveSystem.h"

using namespace Tolvane::Utils;
namespace fs = std::filesystem;

namespace {

// The first level the callers of LoadGame name: not 0, so a default that
// ignored it would show.
constexpr std::int32_t kFirstLevel = 2;

class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("zarnel-save-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        engine::Folders::SetRoot(dir_);
        engine::Log::ClearBuffer();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::Log::SetEcho(true);
        fs::remove_all(dir_);
    }
    void WriteRaw(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static SaveData Full() {
        SaveData d;
        d.currentLevel = 7;
        d.playerHasReviewed = true;
        d.personalizedAds = true;
        d.achievements = {1, 2, 3, 4, 5, 6, 7, true, false, true, false, true};
        d.levelsCleared[PackName::PULSATING]["content/scenes/pulsating/Level01.json"] = true;
        d.levelsCleared[PackName::PULSATING]["content/scenes/pulsating/Level02.json"] = true;
        d.levelsCleared[PackName::SHIFTING]["content/scenes/shifting/Level01.json"] = true;
        return d;
    }
    fs::path dir_;
};

std::int32_t Int32At(const std::string& b, std::size_t pos) {
    std::int32_t v;
    std::memcpy(&v, b.data() + pos, 4);
    return v;
}

TEST_F(SaveSystemTest, NewStateHasTheDocumentSizesAndElementOrder) {
    const SaveData fresh = DefaultSaveData(kFirstLevel);
    EXPECT_EQ(fresh.currentLevel, 2);
    const std::string bytes = SaveSystem::Encode(fresh);
    ASSERT_EQ(bytes.size(), 366u);
    EXPECT_EQ(Int32At(bytes, 0), 366);
    // Root elements in order: int32 currentLevel, two booleans, then documents.
    const std::size_t achPos = bytes.find("achievements");
    ASSERT_NE(achPos, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[achPos - 1]), 0x03);
    EXPECT_EQ(Int32At(bytes, achPos + sizeof("achievements")), 271);
    std::vector<std::size_t> order;
    for (const char* name : {"currentLevel", "playerHasReviewed", "personalizedAds", "achievements", "numberOfDeaths",
                             "numberOfFirstTryClears", "completedPulsating", "completedGame", "levelsCleared"})
        order.push_back(bytes.find(name));
    for (std::size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    // An empty cleared-levels map is an empty document.
    EXPECT_EQ(Int32At(bytes, bytes.find("levelsCleared") + sizeof("levelsCleared")), 5);
}

TEST_F(SaveSystemTest, SaveThenLoadGivesTheSameState) {
    const SaveData d = Full();
    ASSERT_TRUE(SaveSystem::SaveGame(d));
    EXPECT_TRUE(engine::Log::Contains("Game Saved"));
    EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), d);
    EXPECT_TRUE(engine::Log::Contains("Save data found and Loaded."));
}

TEST_F(SaveSystemTest, NoFileIsANewGame) {
    SaveData loaded = SaveSystem::LoadGame(kFirstLevel);
    EXPECT_EQ(loaded, DefaultSaveData(kFirstLevel));
    EXPECT_TRUE(engine::Log::Contains("No Save data creating new save!"));
}

TEST_F(SaveSystemTest, MissingAndExtraElementsKeepDefaults) {
    nlohmann::ordered_json doc = {{"currentLevel", 4}, {"somethingNew", "x"}, {"personalizedAds", true}};
    auto bytes = nlohmann::ordered_json::to_bson(doc);
    WriteRaw(SaveSystem::SavePath(), std::string(bytes.begin(), bytes.end()));
    SaveData loaded = SaveSystem::LoadGame(kFirstLevel);
    EXPECT_EQ(loaded.currentLevel, 4);
    EXPECT_TRUE(loaded.personalizedAds);
    EXPECT_EQ(loaded.achievements, AchievementData());
    EXPECT_TRUE(loaded.levelsCleared.empty());
}

TEST_F(SaveSystemTest, WrongTypesAndUnknownPacksAreSkipped) {
    nlohmann::ordered_json doc = {
        {"currentLevel", "three"},
        {"playerHasReviewed", 1},
        {"achievements", {{"numberOfDeaths", 2147483647}, {"numberOfBounces", true}, {"completedGame", true}}},
        {"levelsCleared",
         {{"PULSATING", {{"content/scenes/a.json", true}, {"content/scenes/b.json", 3}}}, {"BOGUS", {{"x", true}}}}}};
    auto bytes = nlohmann::ordered_json::to_bson(doc);
    WriteRaw(SaveSystem::SavePath(), std::string(bytes.begin(), bytes.end()));
    SaveData loaded = SaveSystem::LoadGame(kFirstLevel);
    EXPECT_EQ(loaded.currentLevel, 2);
    EXPECT_FALSE(loaded.playerHasReviewed);
    EXPECT_EQ(loaded.achievements.numberOfDeaths, 2147483647);
    EXPECT_EQ(loaded.achievements.numberOfBounces, 0);
    EXPECT_TRUE(loaded.achievements.completedGame);
    ASSERT_EQ(loaded.levelsCleared.size(), 1u);
    EXPECT_EQ(loaded.levelsCleared[PackName::PULSATING].size(), 1u);
    EXPECT_TRUE(engine::Log::Contains("unknown pack BOGUS"));
    // A saturating counter stays at the limit.
    SaturatingAdd(loaded.achievements.numberOfDeaths, 1);
    EXPECT_EQ(loaded.achievements.numberOfDeaths, 2147483647);
}

struct DamagedCase {
    const char* name;
    std::string bytes;
};

// A document nested `depth` levels deep, built as bytes: building it as a
// JSON value would itself recurse that deep.
std::string Nested(int depth) {
    std::string out;
    auto put32 = [&](std::int32_t v) {
        char b[4];
        std::memcpy(b, &v, 4);
        out.append(b, 4);
    };
    for (int i = 0; i < depth; ++i) {
        put32(5 + 8 * (depth - i));
        out.append(
            "\x03"
            "a",
            2);
        out.push_back('\0');
    }
    put32(5);
    out.push_back('\0');
    out.append(static_cast<std::size_t>(depth), '\0');
    return out;
}

TEST_F(SaveSystemTest, DamagedFilesFallBackToTheBackupAndAreKeptAside) {
    const std::string good = SaveSystem::Encode(Full());
    std::string lengthLie = good;
    lengthLie[0] = 0x7f;
    std::string badType = good;
    badType[4] = 0x42;  // first element's type byte
    const std::vector<DamagedCase> cases = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"length lie", lengthLie},
        {"unknown element type", badType},
        {"deeply nested", Nested(100000)},
        {"oversized", std::string(SaveSystem::kMaxFileBytes + 1, '\0')},
        {"garbage", "not a bson document at all"},
    };
    for (const DamagedCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        // A good backup beside a damaged file.
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        WriteRaw(SaveSystem::SavePath(), c.bytes);
        SaveData loaded = SaveSystem::LoadGame(kFirstLevel);
        EXPECT_EQ(loaded, Full());
        fs::path corrupt = SaveSystem::SavePath();
        corrupt += ".corrupt";
        ASSERT_TRUE(fs::exists(corrupt));
        std::ifstream in(corrupt, std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, c.bytes);
        // The restored save file is whole again.
        EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full());
    }
}

TEST_F(SaveSystemTest, DamagedFileWithoutBackupIsANewGame) {
    WriteRaw(SaveSystem::SavePath(), "xx");
    EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), DefaultSaveData(kFirstLevel));
}

TEST_F(SaveSystemTest, DeleteRemovesFileAndBackupSoTheGameStaysDeleted) {
    ASSERT_TRUE(SaveSystem::SaveGame(Full()));
    ASSERT_TRUE(SaveSystem::SaveGame(Full()));
    SaveSystem::DeleteGameData();
    EXPECT_FALSE(fs::exists(SaveSystem::SavePath()));
    EXPECT_FALSE(fs::exists(engine::AtomicFile::BackupPath(SaveSystem::SavePath())));
    EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), DefaultSaveData(kFirstLevel));
}

TEST_F(SaveSystemTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_TRUE(SaveSystem::SaveGame(Full()));
    // Make the data folder unwritable for the temporary file: a plain file
    // where the temporary would be created cannot stop us, so take away the
    // folder itself by replacing it with a file.
    const fs::path data = engine::Folders::Data();
    const std::string before = SaveSystem::Encode(Full());
    fs::rename(data, dir_ / "moved");
    WriteRaw(dir_ / "blocker", "x");
    fs::rename(dir_ / "blocker", data);
    engine::Log::ClearBuffer();
    SaveData changed = Full();
    changed.currentLevel = 99;
    EXPECT_FALSE(SaveSystem::SaveGame(changed));
    EXPECT_FALSE(engine::Log::Contains("Game Saved"));
    fs::remove(data);
    fs::rename(dir_ / "moved", data);
    EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full());
}

TEST_F(SaveSystemTest, AStandardBsonReaderReadsTheFile) {
    if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "no /usr/bin/python3 (python3-bson) on this machine";
    ASSERT_TRUE(SaveSystem::SaveGame(Full()));
    const std::string command = "/usr/bin/python3 " ZARNEL_SOURCE_DIR "/tests/game/core/read_save.py '" +
                                SaveSystem::SavePath().string() + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[512];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    ASSERT_EQ(::pclose(pipe), 0) << out;
    for (const char* line :
         {"currentLevel=int:7\n", "playerHasReviewed=bool:True\n", "achievements={}\n",
          "achievements/numberOfFirstTryClears=int:7\n", "achievements/completedGame=bool:True\n",
          "levelsCleared/PULSATING={}\n", "levelsCleared/PULSATING/content/scenes/pulsating/Level02.json=bool:True\n",
          "levelsCleared/SHIFTING/content/scenes/shifting/Level01.json=bool:True\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << " in\n" << out;
    EXPECT_LT(out.find("currentLevel="), out.find("achievements="));
    EXPECT_LT(out.find("achievements="), out.find("levelsCleared="));
}

}  // namespace
