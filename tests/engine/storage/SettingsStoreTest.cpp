/*
 * Runs SettingsStore against a temporary folder and checks what reaches settings.json, what
 * survives a restart and how damaged files are handled. Get() hands every test the same store, so
 * SetUp points it at a new folder and Reopen() stands in for a restart, making later reads come
 * from disk. Tests that need a damaged file plant its bytes directly and then reopen. The log
 * buffer is shared as well and is cleared around each test, because several tests count messages.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string t = (fs::temp_directory_path() / "zarnel-settings-XXXXXX").string();
        dir_ = mkdtemp(t.data());
        store().Open(dir_);
        // Cleared after Open, so that anything logged while opening stays out of a test's counts.
        Log::ClearBuffer();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::ClearBuffer();
    }
    static SettingsStore& store() { return SettingsStore::Get(); }
    fs::path File() const { return dir_ / "settings.json"; }
    fs::path Bak() const { return AtomicFile::BackupPath(File()); }
    // Reset leaves the store with no open folder, so Open has to read the files again even though
    // the path is the same.
    void Reopen() {
        store().Reset();
        store().Open(dir_);
    }
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Plant(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    // Keys are appended, not `"f" + std::to_string(i)`: GCC 12 in Release
    // warns of a memcpy bound over the largest object (-Wstringop-overflow)
    // in that operator+'s inlined insert(), on a length that never occurs
    // (GCC bug 105651).
    static std::string Key(const char* kind, std::size_t i) {
        std::string key = kind;
        key += std::to_string(i);
        return key;
    }
    // Tells a rewritten file from an untouched one when the bytes are equal: a write that puts a
    // new file under the name changes the inode. A missing file gives 0.
    static ino_t Inode(const fs::path& p) {
        struct stat st {};
        return stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    fs::path dir_;
};

TEST_F(SettingsStoreTest, EveryValueSurvivesARestartBitForBitAndKeepsItsKind) {
    // The values that break simple formats: -0 loses its sign in a comparison, 16777216 looks like
    // an integer, and infinity and NaN have no JSON number at all.
    const float floats[] = {0.1f,
                            -0.f,
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::min(),
                            16777216.f,
                            1.f / 3.f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const std::int32_t ints[] = {0, -1, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()};
    // The explicit length of 10 keeps the text after the NUL; built from the bare literal, the
    // string would end at "nul".
    const std::string strings[] = {"", "quote\" back\\slash\nnewline", "é😀", std::string("nul\0inside", 10)};
    for (std::size_t i = 0; i < std::size(floats); ++i) store().SetFloat(Key("f", i), floats[i]);
    for (std::size_t i = 0; i < std::size(ints); ++i) store().SetInt(Key("i", i), ints[i]);
    for (std::size_t i = 0; i < std::size(strings); ++i) store().SetString(Key("s", i), strings[i]);
    ASSERT_TRUE(store().Save());
    Reopen();

    for (std::size_t i = 0; i < std::size(floats); ++i) {
        SCOPED_TRACE(floats[i]);
        const std::string key = Key("f", i);
        // Compared as bits because NaN differs from itself and -0 equals 0. The fallback 7 is not
        // among the values, so a lost key cannot pass.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(store().GetFloat(key, 7.f)), std::bit_cast<std::uint32_t>(floats[i]));
        EXPECT_EQ(store().GetInt(key, 7), 7) << "a float is not an int";
    }
    for (std::size_t i = 0; i < std::size(ints); ++i) {
        const std::string key = Key("i", i);
        EXPECT_EQ(store().GetInt(key, 7), ints[i]);
        EXPECT_EQ(store().GetFloat(key, 7.f), 7.f) << "an int is not a float";
        EXPECT_EQ(store().GetString(key, "d"), "d");
    }
    for (std::size_t i = 0; i < std::size(strings); ++i) EXPECT_EQ(store().GetString(Key("s", i)), strings[i]);
    EXPECT_FALSE(store().IsDirty());
}

TEST_F(SettingsStoreTest, FileIsReadableJsonThatNamesEachKind) {
    store().SetFloat("zMusic", 0.1f);
    store().SetInt("zNotif", 1);
    store().SetString("Zarnel_bg", "AAAAgD8=");
    ASSERT_TRUE(store().Save());
    const nlohmann::json doc = nlohmann::json::parse(Slurp(File()));
    // nlohmann::json turns a list of pairs that start with a string into an object, so this is
    // {"int": 1} and not an array.
    EXPECT_EQ(doc["values"]["zNotif"], nlohmann::json({{"int", 1}}));
    EXPECT_EQ(doc["values"]["Zarnel_bg"], nlohmann::json({{"string", "AAAAgD8="}}));
    // The shortest decimal, not 0.10000000149011612.
    EXPECT_NE(Slurp(File()).find("\"float\": 0.1\n"), std::string::npos) << Slurp(File());
}

TEST_F(SettingsStoreTest, FlushWritesOnlyWhenSomethingChanged) {
    EXPECT_FALSE(store().IsDirty());
    store().Flush();
    EXPECT_FALSE(fs::exists(File())) << "nothing changed, nothing written";

    store().SetFloat("zSound", 4.f);
    EXPECT_TRUE(store().IsDirty());
    store().Flush();
    EXPECT_FALSE(store().IsDirty());
    const ino_t written = Inode(File());
    ASSERT_NE(written, 0u);

    // Neither setting an equal value nor deleting an absent key counts as a change, so the flush
    // below has nothing to write.
    store().SetFloat("zSound", 4.f);  // same value
    store().DeleteKey("absent");
    EXPECT_FALSE(store().IsDirty());
    store().Flush();
    EXPECT_EQ(Inode(File()), written) << "a clean flush must not rewrite the file";

    // The key is gone from memory, but the file still holds zSound as 4, so the store has to stay
    // dirty until the deletion is written.
    store().SetFloat("zSound", 5.f);
    store().DeleteKey("zSound");
    EXPECT_TRUE(store().IsDirty());
}

struct DamageCase {
    const char* name;
    std::string bytes;
};

// Padded by append, not `"{…}" + std::string(n, ' ')`: GCC 12 in Release
// warns that the inlined insert() of that operator+ copies past the case
// array (-Warray-bounds), on a length that never occurs (GCC bug 105651).
std::string TooLarge() {
    // The body is valid and trailing spaces are legal JSON, so only the size limit can reject this
    // file.
    std::string bytes = R"({"format": 1, "values": {}})";
    bytes.append(SettingsStore::kMaxFileBytes, ' ');
    return bytes;
}

// The backup holds the previous good file; the main file is damaged in a
// different way each time.
TEST_F(SettingsStoreTest, DamagedFileIsKeptAsideAndTheBackupIsLoaded) {
    // Each row should fail for one reason only. For example, 3000000000 is a whole number but
    // exceeds the int32 maximum of 2147483647, and 1e300 fits a double but not a float, whose
    // maximum is about 3.4e38.
    const DamageCase cases[] = {
        {"not JSON", "{\"format\": 1, \"values\": {"},
        {"empty file", ""},
        {"not an object", "[1, 2]"},
        {"unknown format", R"({"format": 2, "values": {}})"},
        {"format of the wrong type", R"({"format": "1", "values": {}})"},
        {"values not an object", R"({"format": 1, "values": []})"},
        {"unknown kind", R"({"format": 1, "values": {"k": {"bool": true}}})"},
        {"two kinds", R"({"format": 1, "values": {"k": {"int": 1, "float": 1}}})"},
        {"int not integral", R"({"format": 1, "values": {"k": {"int": 1.5}}})"},
        {"int out of range", R"({"format": 1, "values": {"k": {"int": 3000000000}}})"},
        {"float out of range", R"({"format": 1, "values": {"k": {"float": 1e300}}})"},
        {"float text", R"({"format": 1, "values": {"k": {"float": "fast"}}})"},
        {"too large", TooLarge()},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first save puts good = 1 in the main file and the second moves it to the backup.
        // Later rounds start with good = 1 already loaded, which leads to the same two files.
        store().SetInt("good", 1);
        ASSERT_TRUE(store().Save());
        store().SetInt("good", 2);
        ASSERT_TRUE(store().Save());  // backup now holds good = 1
        Plant(File(), c.bytes);
        Log::ClearBuffer();

        Reopen();
        // Memory held 2 before the reopen and the main file is damaged, so 1 can only come from
        // the backup.
        EXPECT_EQ(store().GetInt("good"), 1);
        EXPECT_FALSE(store().HasKey("k")) << "nothing of the damaged file is trusted";
        EXPECT_TRUE(Log::Contains("is damaged"));
        ASSERT_TRUE(fs::exists(dir_ / "settings.json.corrupt"));
        EXPECT_EQ(Slurp(dir_ / "settings.json.corrupt"), c.bytes) << "the damaged bytes are kept";
        EXPECT_TRUE(store().IsDirty()) << "the main file is rewritten at the next flush";
        // Writes the recovered values to the main file, which the reopen below then loads.
        store().Flush();
        Reopen();
        EXPECT_EQ(store().GetInt("good"), 1);
        // Frees the name for the next round; otherwise the next damaged file would be kept as
        // settings.json.corrupt.1 and the comparison above would read old bytes.
        fs::remove(dir_ / "settings.json.corrupt");
    }
}

TEST_F(SettingsStoreTest, DamageWithoutBackupStartsEmptyAndNeverOverwritesEarlierEvidence) {
    // Nothing was saved before, so there is no backup to fall back on.
    Plant(File(), "first damage");
    Reopen();
    EXPECT_FALSE(store().HasKey("good"));
    // The first reopen moved the damaged file away, so this creates a new one under the same name.
    Plant(File(), "second damage");
    Reopen();
    EXPECT_EQ(Slurp(dir_ / "settings.json.corrupt"), "first damage");
    EXPECT_EQ(Slurp(dir_ / "settings.json.corrupt.1"), "second damage");
}

TEST_F(SettingsStoreTest, DamagedBackupIsSetAsideToo) {
    Plant(File(), "bad main");
    Plant(Bak(), "bad backup");
    Reopen();
    // One message for the main file and one for the backup, which is tried after it.
    EXPECT_EQ(Log::Count("is damaged"), 2u);
    EXPECT_EQ(Slurp(dir_ / "settings.json.bak.corrupt"), "bad backup");
    store().SetInt("k", 3);
    // With both files set aside, the store must still be able to save and load as usual.
    ASSERT_TRUE(store().Save());
    Reopen();
    EXPECT_EQ(store().GetInt("k"), 3);
}

TEST_F(SettingsStoreTest, DeleteAllRemovesFileAndBackupSoNothingComesBack) {
    store().SetInt("ZConsentPP", 1);
    ASSERT_TRUE(store().Save());
    // The second save is what creates the backup, and that backup holds ZConsentPP from the first.
    // Deleting only the main file would leave the value on disk.
    store().SetFloat("zMusic", 3.f);
    ASSERT_TRUE(store().Save());
    ASSERT_TRUE(fs::exists(Bak()));

    store().DeleteAll();
    EXPECT_FALSE(store().HasKey("ZConsentPP"));
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(Bak()));
    Reopen();
    EXPECT_FALSE(store().HasKey("ZConsentPP"));
    EXPECT_FALSE(store().HasKey("zMusic"));
}

TEST_F(SettingsStoreTest, RefusesTextThatIsNotUtf8AndKeepsTheOldValue) {
    store().SetString("name", "old");
    // In order: a byte that never occurs in UTF-8, an overlong encoding of NUL, an encoded
    // surrogate (U+D800), and a three-byte sequence cut off after two bytes.
    for (const char* bad : {"\xff", "\xc0\x80", "\xed\xa0\x80", "abc\xe2\x82"}) {
        store().SetString("name", bad);
        store().SetInt(bad, 1);
        EXPECT_FALSE(store().HasKey(bad));
    }
    EXPECT_EQ(store().GetString("name"), "old");
    // Four bad strings, each refused once as a value and once as a key, make eight messages.
    EXPECT_EQ(Log::Count("not valid UTF-8"), 8u);
    EXPECT_TRUE(store().Save()) << "the file stays writable JSON";
}

TEST_F(SettingsStoreTest, FailedSaveIsReportedOnceAndRetriedLater) {
    Plant(dir_ / "plain", "x");
    // The parent is a regular file, so the folder cannot be made and every write fails.
    store().Open(dir_ / "plain" / "below");
    store().SetInt("k", 1);
    Log::ClearBuffer();
    store().Flush();
    store().Flush();
    EXPECT_TRUE(store().IsDirty());
    // Both flushes fail, but only the first is logged. The store stays dirty, so a later flush
    // tries again without filling the log.
    EXPECT_EQ(Log::Count("Settings: "), 1u);
    EXPECT_EQ(store().GetInt("k"), 1);
}

TEST_F(SettingsStoreTest, UnopenedStoreKeepsValuesInMemoryAndSaysSo) {
    // Closes the folder that SetUp opened. Values can still be set and read; only saving fails.
    store().Reset();
    store().SetInt("k", 5);
    EXPECT_FALSE(store().Save());
    EXPECT_TRUE(Log::Contains("no folder is open"));
    EXPECT_EQ(store().GetInt("k"), 5);
}

TEST_F(SettingsStoreTest, OpeningAnotherFolderSavesPendingChangesFirst) {
    store().SetInt("k", 9);
    // No Save was called, so Open itself has to write k to the old folder before it loads the new
    // one.
    store().Open(dir_ / "other");
    EXPECT_FALSE(store().HasKey("k"));
    // Goes back to dir_, not to "other", so the 9 read below comes from the file that the switch
    // wrote.
    Reopen();
    EXPECT_EQ(store().GetInt("k"), 9);
}

}  // namespace
}  // namespace engine
