/*
 * Checks saving and loading against real files: the encoded bytes, what a load makes of missing,
 * foreign or damaged files, and when a save must refuse. Tests that expect a recovery share one
 * path: save twice so that a backup exists, put bad bytes or a link in place of the save file,
 * load, and compare with the state saved before. The bad bytes come from a byte-level document
 * builder, from edits of a good encoding or from a generator of nested documents. Log text is
 * compared as well, so rewording a message can fail a test here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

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

// The folder root, the log buffer and the echo switch are process-wide, so they are set before
// each test's body and the echo is turned on again after it. Tests sharing one process must
// therefore run one after the other.
class SaveSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps two runs at the same time apart, the test name keeps the tests of
        // one run apart.
        dir_ = fs::temp_directory_path() / ("zarnel-save-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused: a run that died before TearDown may have left a folder of this
        // very name.
        fs::remove_all(dir_);
        engine::Folders::SetRoot(dir_);
        engine::Log::ClearBuffer();
        engine::Log::SetEcho(false);
    }
    void TearDown() override {
        engine::Log::SetEcho(true);
        fs::remove_all(dir_);
    }
    // Goes round SaveSystem, so no backup is made and nothing is checked. An existing file is
    // truncated, and the temporary stream closes at the end of its statement, so the bytes can be
    // read back as soon as this returns.
    void WriteRaw(const fs::path& p, const std::string& bytes) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static SaveData Full() {
        SaveData d;
        // Differs from kFirstLevel, so a load that fell back to a new game cannot pass for this
        // state.
        d.currentLevel = 7;
        d.playerHasReviewed = true;
        d.personalizedAds = true;
        // The seven counters all differ and neighbouring booleans differ, so two neighbours
        // swapped in encoding or decoding break the equality checks.
        d.achievements = {1, 2, 3, 4, 5, 6, 7, true, false, true, false, true};
        d.levelsCleared[PackName::PULSATING]["content/scenes/pulsating/Level01.json"] = true;
        d.levelsCleared[PackName::PULSATING]["content/scenes/pulsating/Level02.json"] = true;
        d.levelsCleared[PackName::SHIFTING]["content/scenes/shifting/Level01.json"] = true;
        return d;
    }
    fs::path dir_;
};

// Copies rather than casts, since an element's value may start at any offset. BSON integers are
// little-endian, so the result is right on a little-endian host; the caller must make sure that
// four bytes follow pos.
std::int32_t Int32At(const std::string& b, std::size_t pos) {
    std::int32_t v;
    std::memcpy(&v, b.data() + pos, 4);
    return v;
}

TEST_F(SaveSystemTest, NewStateHasTheDocumentSizesAndElementOrder) {
    const SaveData fresh = DefaultSaveData(kFirstLevel);
    EXPECT_EQ(fresh.currentLevel, 2);
    const std::string bytes = SaveSystem::Encode(fresh);
    // The sum: 4 length bytes, 18 for currentLevel (type, 12 letters and a zero, 4 value bytes),
    // 20 and 18 for the two booleans, 285 for achievements (14 and its 271), 20 for the empty
    // levelsCleared, 1 closing zero: 366. Adding or renaming an element changes this number.
    ASSERT_EQ(bytes.size(), 366u);
    EXPECT_EQ(Int32At(bytes, 0), 366);
    // Root elements in order: int32 currentLevel, two booleans, then documents.
    const std::size_t achPos = bytes.find("achievements");
    // Must stop the test here: with npos the index and the offset below would lie outside the
    // string.
    ASSERT_NE(achPos, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[achPos - 1]), 0x03);
    // sizeof counts the literal's closing zero, as the element name has one too, so the offset
    // lands on the first byte of the embedded document, its length.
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

TEST_F(SaveSystemTest, FilesOfOlderAndNewerBuildsLoad) {
    // An older build wrote fewer elements; a newer one more counters.
    nlohmann::ordered_json doc = {{"currentLevel", 4},
                                  {"personalizedAds", true},
                                  {"achievements", {{"numberOfDeaths", 3}, {"numberOfSomethingNew", 9}}}};
    // ordered_json keeps the elements in the order written above, and to_bson stores an integer
    // that fits as int32, the type the loader asks of currentLevel.
    auto bytes = nlohmann::ordered_json::to_bson(doc);
    WriteRaw(SaveSystem::SavePath(), std::string(bytes.begin(), bytes.end()));
    SaveData loaded = SaveSystem::LoadGame(kFirstLevel);
    EXPECT_EQ(loaded.currentLevel, 4);
    EXPECT_TRUE(loaded.personalizedAds);
    EXPECT_FALSE(loaded.playerHasReviewed);
    AchievementData counted;
    counted.numberOfDeaths = 3;
    EXPECT_EQ(loaded.achievements, counted);
    EXPECT_TRUE(loaded.levelsCleared.empty());
    // Absent elements take their defaults and an unknown counter is passed over. Neither is
    // damage, so the file must not be set aside.
    EXPECT_FALSE(fs::exists(fs::path(SaveSystem::SavePath()) += ".corrupt"));
    // A saturating counter stays at the limit.
    loaded.achievements.numberOfDeaths = INT32_MAX;
    // A plain addition here would overflow a signed integer, which is undefined behaviour.
    SaturatingAdd(loaded.achievements.numberOfDeaths, 1);
    EXPECT_EQ(loaded.achievements.numberOfDeaths, INT32_MAX);
}

// A BSON document built byte by byte, so a test can write what no encoder
// would: a name twice, a name that is not UTF-8, a boolean byte of 2.
class Bson {
public:
    // The cast sign-extends and Le keeps the low four bytes, so a negative number comes out in
    // two's complement: -1 gives ff ff ff ff.
    Bson& Int(std::string_view name, std::int32_t v) { return Put(0x10, name, Le(static_cast<std::uint64_t>(v), 4)); }
    Bson& Int64(std::string_view name, std::int64_t v) { return Put(0x12, name, Le(static_cast<std::uint64_t>(v), 8)); }
    Bson& Bool(std::string_view name, unsigned char b) { return Put(0x08, name, std::string(1, static_cast<char>(b))); }
    Bson& Doc(std::string_view name, const Bson& d) { return Put(0x03, name, d.Bytes()); }
    // The length counts itself (4 bytes) and the closing zero, hence the 5. An empty document is
    // 05 00 00 00 00.
    std::string Bytes() const { return Le(body_.size() + 5, 4) + body_ + std::string(1, '\0'); }

private:
    // Lowest byte first, whatever the host's order: 261 in four bytes gives 05 01 00 00.
    static std::string Le(std::uint64_t v, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        return out;
    }
    // Appends type, name, zero and value with no check of the name or of repeats, which is what
    // lets the cases below hold both. A name containing a zero byte would end early.
    Bson& Put(char type, std::string_view name, const std::string& value) {
        body_ += type;
        body_ += name;
        body_ += '\0';
        body_ += value;
        return *this;
    }
    std::string body_;
};

// Changes the first match only. No length field is adjusted, so from and to must be equally long
// for the document to stay well formed. A missing match fails the test and returns the bytes
// unchanged.
std::string Replaced(std::string bytes, const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
    return bytes;
}

// Damaged elements: the file is a sound BSON document, but not a save this
// game wrote. Reading what it can and dropping the rest would lose progress
// at the next save, so the whole file goes aside and the backup is loaded.
TEST_F(SaveSystemTest, ASaveWithDamagedElementsIsKeptAsideAndTheBackupLoaded) {
    const std::string good = SaveSystem::Encode(Full());
    const Bson level = Bson().Bool("content/scenes/a.json", 1);
    // Each case should be wrong in one way. A file without currentLevel is refused for that alone,
    // so the built documents carry it as int32 except where it is itself the subject. A file
    // without levelsCleared does load, as the test of older builds shows, so the renamed one must
    // be refused for the name it holds.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a flipped bit renames levelsCleared", Replaced(good, "levelsCleared", "levelsClearEd")},
        {"a flipped bit renames currentLevel", Replaced(good, "currentLevel", "currentLeveL")},
        {"a lowercase pack", Replaced(good, "PULSATING", "pulsating")},
        {"an unknown pack", Replaced(good, "PULSATING", "PULSATINX")},
        {"a level stored as int32",
         Bson()
             .Int("currentLevel", 1)
             .Doc("levelsCleared", Bson().Doc("SHIFTING", Bson().Int("content/scenes/a.json", 1)))
             .Bytes()},
        {"a pack stored as a boolean",
         Bson().Int("currentLevel", 1).Doc("levelsCleared", Bson().Bool("SHIFTING", 1)).Bytes()},
        {"levelsCleared twice", Bson()
                                    .Int("currentLevel", 1)
                                    .Doc("levelsCleared", Bson())
                                    .Doc("levelsCleared", Bson().Doc("SHIFTING", level))
                                    .Bytes()},
        {"a level twice", Bson()
                              .Int("currentLevel", 1)
                              .Doc("levelsCleared", Bson().Doc("SHIFTING", Bson().Bool("x", 1).Bool("x", 0)))
                              .Bytes()},
        {"currentLevel as int64", Bson().Int64("currentLevel", 1).Bytes()},
        {"no currentLevel", Bson().Bool("personalizedAds", 1).Bytes()},
        {"a counter of the wrong type",
         Bson().Int("currentLevel", 1).Doc("achievements", Bson().Bool("numberOfDeaths", 1)).Bytes()},
        {"a level name that is not UTF-8",
         Bson().Int("currentLevel", 1).Doc("levelsCleared", Bson().Doc("SHIFTING", Bson().Bool("a\xff", 1))).Bytes()},
        {"a top-level name that is not UTF-8", Bson().Int("currentLevel", 1).Bool("\xc0\xaf", 1).Bytes()},
        {"a boolean byte of 2", Bson().Int("currentLevel", 1).Bool("playerHasReviewed", 2).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        // Two saves are needed: the second turns the first one's file into the backup.
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        WriteRaw(SaveSystem::SavePath(), c.bytes);
        // Drops the lines of the two saves, so the count below covers the load alone.
        engine::Log::ClearBuffer();
        EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full());
        std::size_t damagedLines = 0;
        for (const engine::LogEntry& e : engine::Log::Buffer())
            damagedLines +=
                e.engine && e.level == engine::LogLevel::Error && e.text.find("is damaged") != std::string::npos;
        EXPECT_EQ(damagedLines, 1u) << "one line on the always-on channel";
        fs::path corrupt = SaveSystem::SavePath();
        corrupt += ".corrupt";
        EXPECT_EQ(engine::AtomicFile::Read(corrupt, 1 << 20).bytes, c.bytes);
        EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full()) << "the save file was put back";
    }
}

// The reader refuses what it cannot read back, so the writer never writes it.
TEST_F(SaveSystemTest, AStateTheReaderWouldRefuseIsNotWritten) {
    SaveData huge = Full();
    // Each element takes at least 40 bytes (a name of 37 or more, plus type, zero and value), so
    // 12000 of them need over 480000, well past the limit.
    for (int i = 0; i < 12000; ++i)
        huge.levelsCleared[PackName::COLLAPSING]["content/scenes/collapsing/Level" + std::to_string(i) + ".json"] =
            true;
    SaveData badName = Full();
    badName.levelsCleared[PackName::SHIFTING]["content/scenes/\xff.json"] = true;
    const struct {
        const char* name;
        SaveData state;
        const char* reason;
    } cases[] = {
        {"larger than the reader's limit", huge, "more than the limit of 262144"},
        {"a level name that is not UTF-8", badName, "not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        engine::Log::ClearBuffer();
        EXPECT_FALSE(SaveSystem::SaveGame(c.state));
        EXPECT_TRUE(engine::Log::Contains(c.reason));
        EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full()) << "the old file is untouched";
    }
    // Just under the limit is written and read back.
    SaveData big = Full();
    // Each level element takes its type byte, its name and zero, its value byte.
    for (std::size_t i = 0, size = SaveSystem::Encode(big).size() + 20; size < SaveSystem::kMaxFileBytes - 40; ++i) {
        const std::string name = "content/scenes/collapsing/Level" + std::to_string(i) + ".json";
        big.levelsCleared[PackName::COLLAPSING][name] = true;
        size += name.size() + 3;
    }
    // The 20 added at the start covers the 17 bytes of the new COLLAPSING document (type, name and
    // zero 12, length 4, closing zero 1), so the estimate runs 3 high. The last element adds at
    // most 43 bytes to an estimate below the limit less 40, so the real size ends between 43 and 1
    // bytes under the limit.
    ASSERT_LE(SaveSystem::Encode(big).size(), SaveSystem::kMaxFileBytes);
    ASSERT_GT(SaveSystem::Encode(big).size(), SaveSystem::kMaxFileBytes - 100);
    ASSERT_TRUE(SaveSystem::SaveGame(big));
    EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), big);
}

// The backup is the last good save: no damaged file and no link ever takes
// its place, however the save file is damaged.
TEST_F(SaveSystemTest, TheBackupIsNeverReplacedByDamage) {
    const fs::path save = SaveSystem::SavePath();
    const fs::path bak = engine::AtomicFile::BackupPath(save);
    const struct {
        const char* name;
        std::function<void()> damage;
    } cases[] = {
        {"a damaged file beside a thousand damaged copies",
         [&] {
             for (int i = 0; i < 1000; ++i)
                 WriteRaw(fs::path(save) += (i == 0 ? std::string(".corrupt") : ".corrupt." + std::to_string(i)),
                          "old");
             WriteRaw(save, "damaged");
         }},
        {"a link to nothing", [&] { fs::create_symlink(dir_ / "nowhere", save); }},
        {"a loop of links", [&] { fs::create_symlink(save, save); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        ASSERT_TRUE(SaveSystem::SaveGame(Full()));
        // create_symlink throws if something already has the name, so the good file has to go
        // first.
        fs::remove(save);
        c.damage();
        auto backupHolds = [&](const SaveData& want) {
            SaveData fromBak = DefaultSaveData(kFirstLevel);
            EXPECT_FALSE(fs::is_symlink(bak));
            EXPECT_TRUE(SaveSystem::Decode(engine::AtomicFile::Read(bak, 1 << 20).bytes, fromBak, nullptr));
            EXPECT_EQ(fromBak, want);
        };
        EXPECT_EQ(SaveSystem::LoadGame(kFirstLevel), Full());
        backupHolds(Full());
        // The load has put a file with level 7 back. The first save of level 8 moves that file to
        // the backup, the second moves level 8 there. A damaged file still in place would show up
        // in the backup after the first save.
        SaveData next = Full();
        next.currentLevel = 8;
        ASSERT_TRUE(SaveSystem::SaveGame(next));
        backupHolds(Full());
        ASSERT_TRUE(SaveSystem::SaveGame(next));
        backupHolds(next);
        int copies = 0;
        // The iterator lists a link without following it, so a dangling or looping link that was
        // set aside is counted too.
        for (const auto& e : fs::directory_iterator(save.parent_path()))
            copies += e.path().filename().string().starts_with("ZarnelSave.dat.corrupt");
        EXPECT_LE(copies, engine::AtomicFile::kKeptCorruptCopies);
        EXPECT_GE(copies, 1);
    }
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
        // The innermost document takes 5 bytes and each one around it adds 8: length 4, type,
        // name, zero, closing zero. For depth 2 the lengths are 21, 13 and 5.
        put32(5 + 8 * (depth - i));
        // The literal is split because a hex escape takes every hex digit that follows: "\x03a"
        // would be the single character 0x3a.
        out.append(
            "\x03"
            "a",
            2);
        out.push_back('\0');
    }
    put32(5);
    out.push_back('\0');
    // One closing zero for each outer document; the innermost has had its own.
    out.append(static_cast<std::size_t>(depth), '\0');
    return out;
}

TEST_F(SaveSystemTest, DamagedFilesFallBackToTheBackupAndAreKeptAside) {
    const std::string good = SaveSystem::Encode(Full());
    std::string lengthLie = good;
    // Changes the low byte of the length. The good file has 516 bytes (0x204), so it now claims
    // 0x27f, 639, more than it holds.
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
        // The copy must match byte for byte, the empty file included: what was damaged is kept as
        // found, not rewritten.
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
    // Saved twice so that there is a backup to delete; after one save the check on it would prove
    // nothing.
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
    // With a plain file at the folder's path nothing can be created beneath it, even by root, whom
    // permission bits would not stop.
    fs::rename(data, dir_ / "moved");
    WriteRaw(dir_ / "blocker", "x");
    fs::rename(dir_ / "blocker", data);
    // The first save logged "Game Saved" too, which would defeat the check below.
    engine::Log::ClearBuffer();
    SaveData changed = Full();
    changed.currentLevel = 99;
    EXPECT_FALSE(SaveSystem::SaveGame(changed));
    EXPECT_FALSE(engine::Log::Contains("Game Saved"));
    // The blocker has to go first: a folder cannot be renamed onto a plain file.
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
    // The loop above read to the end of the output, so the script is not held up on a full pipe.
    // Its error output is in the same text, and a non-zero exit shows it.
    ASSERT_EQ(::pclose(pipe), 0) << out;
    // A level's name contains slashes itself, so content/scenes/pulsating/Level02.json is one
    // element of PULSATING, not a chain of documents.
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
