/*
 * Checks how BetterPrefs turns colours, vectors, longs, arrays, strings and JSON objects into text
 * in the settings store, and what it gives back when that text is absent, of another kind or
 * damaged. The fixture opens the shared store on a new folder for each test. Tests then write
 * through BetterPrefs and inspect the raw text, or plant text in the store and read it through
 * BetterPrefs. Tables of lambdas run many cases on one key, k, so their loops overwrite or delete
 * it between cases and clear the log where messages are counted.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/Base64.h"
#include "game/core/BetterPrefs.h"
#include "game/core/PrefsNames.h"

using engine::Color;
using engine::Log;
using Tolvane::Utils::Base64;
using Tolvane::Utils::BetterPrefs;
using Tolvane::Utils::PrefsNames;

namespace {
namespace fs = std::filesystem;

class BetterPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer; it creates
        // the folder as well as naming it.
        std::string t = (fs::temp_directory_path() / "zarnel-prefs-XXXXXX").string();
        dir_ = mkdtemp(t.data());
        // The store is one shared object, so it must be pointed at the new folder before a test
        // writes. The log is emptied after that, so counts start from the test's own messages.
        Store().Open(dir_);
        Log::ClearBuffer();
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::ClearBuffer();
    }
    static engine::SettingsStore& Store() { return engine::SettingsStore::Get(); }
    // Reads the stored text past BetterPrefs, so a test can check the format or show that a
    // refused write left the key alone.
    static std::string Raw(const char* key) { return Store().GetString(key); }
    static std::string Encoded(std::initializer_list<std::uint8_t> bytes) {
        return Base64::Encode(std::vector<std::uint8_t>(bytes));
    }

    fs::path dir_;
};

// One write to key k and the exact text it must leave in the store.
struct StoredForm {
    const char* name;
    std::function<void()> write;
    const char* base64;
};

// The expected texts are literals, so a change made to writer and reader alike, which a round trip
// would pass, still fails here.
TEST_F(BetterPrefsTest, StoredFormsMatchTheFileFormatByteForByte) {
    const StoredForm cases[] = {
        {"colour", [] { BetterPrefs::SetColor("k", Color(1, 0, 0, 1)); }, "AAAAgD8AAAAAAAAAAAAAgD8="},
        {"vector2",
         [] {
             BetterPrefs::SetVector2("k", {1, 2});
         },
         "AAAAgD8AAABA"},
        {"vector2 array",
         [] {
             BetterPrefs::SetVector2Array("k", std::vector<glm::vec2>{{1, 2}});
         },
         "BAAAgD8AAABA"},
        {"int array", [] { BetterPrefs::SetIntArray("k", std::vector<std::int32_t>{7}); }, "AQcAAAA="},
        {"long", [] { BetterPrefs::SetLong("k", (std::int64_t{1} << 32) + 5); }, "AQUAAAABAAAA"},
        {"bool array",
         [] {
             BetterPrefs::SetBoolArray("k", {true, false, true});
         },
         "AgMAAAAF"},
        {"nine bools", [] { BetterPrefs::SetBoolArray("k", std::vector<bool>(9, true)); }, "AgkAAAD/AQ=="},
        {"string array",
         [] {
             BetterPrefs::SetStringArray("k", std::vector<std::string>{"ab", "c"});
         },
         "AwIB|abc"},
        {"quaternion x y z w",
         [] {
             // Set member by member, so the case does not lean on the argument order of the
             // constructor. w differs from x, so a swapped order would change the text.
             glm::quat q;
             q.x = 1, q.y = 0, q.z = 0, q.w = 2;
             BetterPrefs::SetQuaternion("k", q);
         },
         "AAAAgD8AAAAAAAAAAAAAAEA="},
        {"colour array keeps code 7", [] { BetterPrefs::SetColorArray("k", std::vector<Color>{Color(1, 0, 0, 1)}); },
         "BwAAgD8AAAAAAAAAAAAAgD8="},
        {"bool", [] { BetterPrefs::SetBool("k", true); }, ""},
    };
    for (const StoredForm& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. The boolean case expects no text under k, and the
        // colour array's text could otherwise still be there.
        Store().DeleteAll();
        c.write();
        EXPECT_EQ(Raw("k"), c.base64);
    }
    // Relies on the boolean case being last in the table: no later case has deleted k, so its
    // integer is still there.
    EXPECT_EQ(Store().GetInt("k"), 1) << "a boolean lives in the int slot";
    BetterPrefs::SetColor("c", Color(1, 0, 0, 1));
    // One type byte plus four floats of four bytes: 1 + 4 * 4 = 17.
    EXPECT_EQ(Base64::Decode(Raw("c"))->size(), 17u);
}

TEST_F(BetterPrefsTest, EveryKindReadsBackWhatWasWritten) {
    // A long is kept as two 32-bit halves, and these values catch a wrong join. For the maximum
    // the low half has all bits set; extending its sign over the high half would turn the result
    // into -1. For -(1 << 32) the low half is 0 and the sign sits in the high half.
    for (std::int64_t v : {std::int64_t{0}, std::int64_t{-1}, (std::int64_t{1} << 32) + 5, -(std::int64_t{1} << 32),
                           std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}) {
        BetterPrefs::SetLong("long", v);
        EXPECT_EQ(BetterPrefs::GetLong("long"), v);
    }
    EXPECT_EQ(BetterPrefs::GetLong("long", 9), std::numeric_limits<std::int64_t>::max());

    BetterPrefs::SetColor("col", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(BetterPrefs::GetColor("col"), Color(0.1f, 0.2f, 0.3f, 0.4f));
    BetterPrefs::SetVector2("v2", {-1.5f, 2.25f});
    EXPECT_EQ(BetterPrefs::GetVector2("v2"), glm::vec2(-1.5f, 2.25f));
    BetterPrefs::SetVector3("v3", {1, 2, 3});
    EXPECT_EQ(BetterPrefs::GetVector3("v3"), glm::vec3(1, 2, 3));
    glm::quat q;
    q.x = 0.1f, q.y = 0.2f, q.z = 0.3f, q.w = 0.9f;
    BetterPrefs::SetQuaternion("q", q);
    EXPECT_EQ(BetterPrefs::GetQuaternion("q"), q);
    // A quaternion is stored as a plain Float array, so the array reader opens the same key and
    // shows the component order.
    EXPECT_EQ(BetterPrefs::GetFloatArray("q"), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.9f})) << "x, y, z, w order";

    const std::vector<std::int32_t> ints{std::numeric_limits<std::int32_t>::min(), -1, 0, 42};
    BetterPrefs::SetIntArray("ints", ints);
    EXPECT_EQ(BetterPrefs::GetIntArray("ints"), ints);
    const std::vector<glm::vec3> v3s{{1, 2, 3}, {-4, 5, -6}};
    BetterPrefs::SetVector3Array("v3s", v3s);
    EXPECT_EQ(BetterPrefs::GetVector3Array("v3s"), v3s);
    const std::vector<glm::quat> quats{q, glm::identity<glm::quat>()};
    BetterPrefs::SetQuaternionArray("qs", quats);
    EXPECT_EQ(BetterPrefs::GetQuaternionArray("qs"), quats);
    const std::vector<Color> colours{Color::White(), Color::Clear()};
    BetterPrefs::SetColorArray("cols", colours);
    EXPECT_EQ(BetterPrefs::GetColorArray("cols"), colours);

    // Bools are packed eight to a byte, so the sizes lie around the byte edges: 8 fill one byte, 9
    // need two, 17 need three. For n = 9 entries 0, 3 and 6 are true; for n = 17 entry 16 is,
    // alone in the third byte.
    for (std::size_t n : {1u, 7u, 8u, 9u, 17u}) {
        std::vector<bool> bools(n);
        for (std::size_t i = 0; i < n; ++i) bools[i] = (i * 7 + n) % 3 == 0;
        BetterPrefs::SetBoolArray("bools", bools);
        EXPECT_EQ(BetterPrefs::GetBoolArray("bools"), bools) << n;
    }

    // Text may hold the separator itself: the header gives the lengths, so the first | ends the
    // header and later ones are plain text. 255 units is the longest string allowed.
    const std::vector<std::string> strings{"a|b", "", "é", "😀", std::string(255, 'x'), "|"};
    BetterPrefs::SetStringArray("strs", strings);
    EXPECT_EQ(BetterPrefs::GetStringArray("strs"), strings);

    const std::vector<std::uint8_t> bytes{0, 255, 1, 128};
    BetterPrefs::SetBytes("bytes", bytes);
    EXPECT_EQ(BetterPrefs::GetBytes("bytes"), bytes);
    BetterPrefs::SetBytes("none", {});
    EXPECT_TRUE(BetterPrefs::GetBytes("none", bytes).empty()) << "present, so not the default";
    EXPECT_TRUE(Log::Buffer().empty());
}

TEST_F(BetterPrefsTest, ValuesSurviveARestartOfTheStore) {
    BetterPrefs::SetColor(PrefsNames::backgroundColor, Color(0.5f, 0.25f, 1, 1));
    BetterPrefs::SetBool(PrefsNames::settingsNotifications, false);
    // Flush must come before Reset, or the values might not be in the folder that is opened again.
    // Both defaults below differ from the saved values, so a lost key shows.
    Store().Flush();
    Store().Reset();
    Store().Open(dir_);
    EXPECT_EQ(BetterPrefs::GetColor(PrefsNames::backgroundColor, Color::White()), Color(0.5f, 0.25f, 1, 1));
    EXPECT_FALSE(BetterPrefs::GetBool(PrefsNames::settingsNotifications, true));
}

TEST_F(BetterPrefsTest, BooleansAreTrueOnlyForOne) {
    EXPECT_FALSE(BetterPrefs::GetBool("b"));
    EXPECT_TRUE(BetterPrefs::GetBool("b", true)) << "absent: the default";
    // The stored integer must equal 1; being non-zero is not enough, so 2 reads as false.
    Store().SetInt("b", 2);
    EXPECT_FALSE(BetterPrefs::GetBool("b"));
    Store().SetInt("b", 0);
    EXPECT_FALSE(BetterPrefs::GetBool("b", true)) << "present: not the default";
    Store().SetFloat("b", 1.f);
    EXPECT_FALSE(BetterPrefs::GetBool("b", true)) << "a float 1 is not the integer 1";
}

// A default is for an absent key only: a present key that cannot be read
// gives the kind's empty value.
TEST_F(BetterPrefsTest, UnreadableValuesGiveTheEmptyResultNotTheDefault) {
    // One Int32 entry: present, but the wrong kind for the float readers and too short for a long.
    // The defaults passed below differ from the empty values, so a wrongly used default shows.
    BetterPrefs::SetIntArray("k", std::vector<std::int32_t>{1});
    EXPECT_EQ(BetterPrefs::GetColor("k", Color::White()), Color::Clear());
    EXPECT_EQ(Log::Count("k is not a Float array"), 1u);
    EXPECT_EQ(BetterPrefs::GetColor("k"), Color::Clear());
    EXPECT_EQ(BetterPrefs::GetVector2("k", {5, 5}), glm::vec2(0));
    EXPECT_EQ(BetterPrefs::GetVector3("k", {5, 5, 5}), glm::vec3(0));
    EXPECT_EQ(BetterPrefs::GetQuaternion("k", glm::quat(0, 1, 0, 0)), glm::identity<glm::quat>());
    EXPECT_EQ(BetterPrefs::GetLong("k", 9), 0);
    EXPECT_TRUE(BetterPrefs::GetIntArray("k", 3, 2).size() == 1) << "present: the stored array";

    // A Vector2 is stored as two floats under the Float code. The kind check passes, so it is the
    // length that makes these reads empty.
    BetterPrefs::SetVector2("short", {1, 2});
    EXPECT_EQ(BetterPrefs::GetColor("short", Color::White()), Color::Clear()) << "fewer than four floats";
    EXPECT_EQ(BetterPrefs::GetQuaternion("short"), glm::identity<glm::quat>());
    BetterPrefs::SetIntArray("three", std::vector<std::int32_t>{1, 2, 3});
    EXPECT_EQ(BetterPrefs::GetLong("three"), 0) << "a long is exactly two ints";

    EXPECT_EQ(BetterPrefs::GetColor("absent", Color::White()), Color::White());
    EXPECT_EQ(BetterPrefs::GetLong("absent", 9), 9);
    // For an absent array the arguments are the fill value and the count: 1.5 and 3 give three
    // entries of 1.5.
    EXPECT_EQ(BetterPrefs::GetFloatArray("absent", 1.5f, 3), (std::vector<float>{1.5f, 1.5f, 1.5f}));
    EXPECT_EQ(BetterPrefs::GetBoolArray("absent", true, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(BetterPrefs::GetStringArray("absent", "x", 2), (std::vector<std::string>{"x", "x"}));
    EXPECT_TRUE(BetterPrefs::GetIntArray("absent").empty());
}

// Text planted under k and a read that returns true when the result is the kind's empty value.
// message is null in the table of damaged texts, where one message covers every case.
struct Mismatch {
    const char* stored;  // Base64 text planted in the store
    std::function<bool()> readIsEmpty;
    const char* message;
};

TEST_F(BetterPrefsTest, WrongTypeCodesAreNamedOnTheLog) {
    // A type code of 1, then the numbers 1 and 2 in four bytes each, low byte first. The string
    // must outlive the table, which keeps its c_str() pointer.
    const std::string twoInts = Encoded({1, 1, 0, 0, 0, 2, 0, 0, 0});
    const std::string oneFloat = Encoded({0, 0, 0, 128, 63});
    const Mismatch cases[] = {
        {twoInts.c_str(), [] { return BetterPrefs::GetFloatArray("k").empty(); }, "k is not a Float array"},
        {twoInts.c_str(), [] { return BetterPrefs::GetVector2Array("k").empty(); }, "k is not a Vector2 array"},
        {oneFloat.c_str(), [] { return BetterPrefs::GetIntArray("k").empty(); }, "k is not a Int32 array"},
        {twoInts.c_str(), [] { return BetterPrefs::GetBoolArray("k").empty(); }, "k is not a boolean array"},
        {"AQI=|ab", [] { return BetterPrefs::GetStringArray("k").empty(); }, "k is not a string array"},
    };
    for (const Mismatch& c : cases) {
        SCOPED_TRACE(c.message);
        Store().SetString("k", c.stored);
        // Cleared just before the read, so a count of one means that this read reported once.
        Log::ClearBuffer();
        EXPECT_TRUE(c.readIsEmpty());
        EXPECT_EQ(Log::Count(c.message), 1u);
    }
}

TEST_F(BetterPrefsTest, DamagedTextIsReportedAndReadAsEmptyWithoutCrashing) {
    // Nine bools need two bytes of bits, and there is one.
    const std::string boolCountTooLong = Encoded({2, 9, 0, 0, 0, 0xFF});
    // With all its bits set the count is -1 as a signed 32-bit integer, which must not be taken
    // for a size.
    const std::string boolCountNegative = Encoded({2, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    // The header promises one string of one UTF-16 unit, but the emoji takes two, so that length
    // would cut a surrogate pair in half.
    const std::string surrogateCut = Encoded({3, 1}) + "|😀";
    const Mismatch cases[] = {
        {"not base64!", [] { return BetterPrefs::GetFloatArray("k").empty(); }, nullptr},
        {"AAAAgD8", [] { return BetterPrefs::GetColor("k") == Color::Clear(); }, nullptr},  // padding missing
        {"", [] { return BetterPrefs::GetIntArray("k").empty(); }, nullptr},                // empty buffer
        {"AQcAAA==", [] { return BetterPrefs::GetIntArray("k").empty(); }, nullptr},        // 3 of 4 bytes
        {"AgMAAAA=", [] { return BetterPrefs::GetBoolArray("k").empty(); }, nullptr},       // no bits at all
        {boolCountTooLong.c_str(), [] { return BetterPrefs::GetBoolArray("k").empty(); }, nullptr},
        {boolCountNegative.c_str(), [] { return BetterPrefs::GetBoolArray("k").empty(); }, nullptr},
        {"AwIB|ab", [] { return BetterPrefs::GetStringArray("k").empty(); }, nullptr},  // not ["ab"]
        {"AwIB", [] { return BetterPrefs::GetStringArray("k").empty(); }, nullptr},
        {"AwI|abc", [] { return BetterPrefs::GetStringArray("k").empty(); }, nullptr},
        {"A@IB|abc", [] { return BetterPrefs::GetStringArray("k").empty(); }, nullptr},
        {surrogateCut.c_str(), [] { return BetterPrefs::GetStringArray("k").empty(); }, nullptr},
        {"%%%%", [] { return BetterPrefs::GetBytes("k", std::vector<std::uint8_t>{1}).empty(); }, nullptr},
        {"!", [] { return BetterPrefs::GetLong("k", 5) == 0; }, nullptr},
        {"?", [] { return BetterPrefs::GetQuaternion("k") == glm::identity<glm::quat>(); }, nullptr},
    };
    for (const Mismatch& c : cases) {
        SCOPED_TRACE(c.stored);
        Store().SetString("k", c.stored);
        Log::ClearBuffer();
        EXPECT_TRUE(c.readIsEmpty());
        EXPECT_EQ(Log::Count("Corrupt preference file for k"), 1u);
    }
    Store().SetInt("k", 1);  // an int where text is expected
    Log::ClearBuffer();
    EXPECT_EQ(BetterPrefs::GetColor("k", Color::White()), Color::Clear());
    EXPECT_TRUE(Log::Contains("Corrupt preference file for k"));
}

TEST_F(BetterPrefsTest, EmptyArraysAreRefusedAndTheOldValueStays) {
    const std::pair<std::function<void()>, const char*> cases[] = {
        {[] { BetterPrefs::SetFloatArray("k", {}); }, "The Float array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetIntArray("k", {}); }, "The Int32 array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetVector2Array("k", {}); }, "The Vector2 array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetVector3Array("k", {}); }, "The Vector3 array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetQuaternionArray("k", {}); }, "The Quaternion array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetColorArray("k", {}); }, "The Color array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetBoolArray("k", {}); }, "The bool array cannot have 0 entries when setting k"},
        {[] { BetterPrefs::SetStringArray("k", {}); }, "The string array cannot have 0 entries when setting k"},
    };
    // The test compares raw text after each refused write, so it does not matter that this is no
    // valid array.
    Store().SetString("k", "before");
    for (const auto& [write, message] : cases) {
        Log::ClearBuffer();
        write();
        EXPECT_EQ(Log::Count(message), 1u) << message;
        EXPECT_EQ(Raw("k"), "before");
    }
}

// Lengths are UTF-16 code units: "é" is one, "😀" two.
TEST_F(BetterPrefsTest, StringLengthLimitCountsUtf16UnitsAndRefusesWhole) {
    std::string e255, emoji127, emoji128;
    // 255 units but 510 bytes in UTF-8, since é takes two bytes. A limit counted in bytes would
    // refuse it.
    for (int i = 0; i < 255; ++i) e255 += "é";
    // 127 emoji are 254 units and pass; one more makes 256, over the limit of 255.
    for (int i = 0; i < 127; ++i) emoji127 += "😀";
    emoji128 = emoji127 + "😀";

    BetterPrefs::SetStringArray("k", std::vector<std::string>{e255, emoji127});
    EXPECT_EQ(BetterPrefs::GetStringArray("k"), (std::vector<std::string>{e255, emoji127}));
    // The part before the first | is Base64. It holds type code 3 and one byte for each length,
    // which cannot go above 255.
    EXPECT_EQ(*Base64::Decode(Raw("k").substr(0, Raw("k").find('|'))), (std::vector<std::uint8_t>{3, 255, 254}));

    const std::string before = Raw("k");
    for (const std::string& tooLong : {std::string(256, 'x'), emoji128}) {
        Log::ClearBuffer();
        // The first string is valid, so an unchanged k shows that one bad entry keeps the whole
        // array out of the store.
        BetterPrefs::SetStringArray("k", std::vector<std::string>{"fine", tooLong});
        EXPECT_EQ(Log::Count("Strings cannot be longer than 255 characters when setting k"), 1u);
        EXPECT_EQ(Raw("k"), before);
    }
    BetterPrefs::SetStringArray("k", std::vector<std::string>{"ok", "\xff"});
    EXPECT_TRUE(Log::Contains("Strings must be valid UTF-8 text when setting k"));
    EXPECT_EQ(Raw("k"), before);
}

TEST_F(BetterPrefsTest, ShowArrayTypeNamesTheStoredCode) {
    BetterPrefs::SetColor("c", Color::White());
    BetterPrefs::SetVector3Array("v", std::vector<glm::vec3>{{1, 2, 3}});
    BetterPrefs::SetBoolArray("b", {true});
    BetterPrefs::SetStringArray("s", std::vector<std::string>{"x"});
    Store().SetString("u", "CA==");  // code 8
    for (const char* key : {"c", "v", "b", "s", "u", "absent"}) BetterPrefs::ShowArrayType(key);
    EXPECT_TRUE(Log::Contains("c is a Float array"));
    EXPECT_TRUE(Log::Contains("v is a Vector3 array"));
    EXPECT_TRUE(Log::Contains("b is a Bool array"));
    EXPECT_TRUE(Log::Contains("s is a String array"));
    EXPECT_TRUE(Log::Contains("u holds an unknown array type 8"));
    EXPECT_EQ(Log::Buffer().size(), 5u) << "nothing for text that decodes to no bytes";
}

struct Level {
    std::string name;
    int moves = 0;
    std::vector<float> times;
    friend bool operator==(const Level&, const Level&) = default;
};
// Generates the JSON conversions for Level. They are found through the type's namespace, so the
// macro must stay in the same namespace as Level.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE(Level, name, moves, times)

struct NotSerialisable {
    int x = 0;
};

TEST_F(BetterPrefsTest, ObjectsRoundTripAndUnserialisableTypesAreRefused) {
    // The quotes in the name must be escaped in JSON and come back unchanged. 1.5 and 2 are exact
    // in binary, so the floats compare equal.
    const Level level{"Pulse \"1\"", 3, {1.5f, 2.f}};
    BetterPrefs::SetObject("obj", level);
    EXPECT_EQ(BetterPrefs::GetObject<Level>("obj"), level);
    EXPECT_EQ(BetterPrefs::GetObject<Level>("absent"), std::nullopt);
    EXPECT_EQ(BetterPrefs::GetObject<Level>("absent", level), level);

    // A type without conversions still compiles here; the refusal comes at run time as a message,
    // and no key is made.
    BetterPrefs::SetObject("bad", NotSerialisable{});
    EXPECT_EQ(Log::Count("Error: Could not save as Object was not marked as Serializable."), 1u);
    EXPECT_FALSE(Store().HasKey("bad"));
    // Planted so that the key is present: the empty result then comes from the refused type and
    // not from a missing key.
    Store().SetString("bad", "e30=");
    EXPECT_EQ(BetterPrefs::GetObject<NotSerialisable>("bad").has_value(), false);
    EXPECT_EQ(Log::Count("Error: Could not load as Object was not marked as Serializable."), 1u);

    // Valid JSON of the wrong shape: name is a number, and moves and times are missing. The second
    // value is not JSON at all.
    const std::string text = R"({"name": 5})";
    BetterPrefs::SetBytes("wrongShape", std::vector<std::uint8_t>(text.begin(), text.end()));
    BetterPrefs::SetBytes("notJson", std::vector<std::uint8_t>{'{', '{'});
    Log::ClearBuffer();
    EXPECT_EQ(BetterPrefs::GetObject<Level>("wrongShape", level), std::nullopt) << "present: no default";
    EXPECT_EQ(BetterPrefs::GetObject<Level>("notJson"), std::nullopt);
    EXPECT_EQ(Log::Count("Corrupt preference file for "), 2u);
}

}  // namespace
