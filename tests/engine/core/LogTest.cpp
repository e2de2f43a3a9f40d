// The log: number formatting and which voice the game's switch silences.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"

namespace {

struct FloatRow {
    float value;
    const char* text;
    friend void PrintTo(const FloatRow& r, std::ostream* os) { *os << r.text; }
};

class FormatFloatShortest : public ::testing::TestWithParam<FloatRow> {};

TEST_P(FormatFloatShortest, IsTheShortestTextThatReadsBackTheSameFloat) {
    const FloatRow& row = GetParam();
    EXPECT_EQ(engine::FormatFloat(row.value), row.text);
    // Reading the text back must give the identical float, so a short form may not lose precision:
    // 0.1f is written as 0.1 because that already parses to the same value.
    EXPECT_EQ(std::stof(engine::FormatFloat(row.value)), row.value);
}

// The last row takes the exponent form because 1e+10 is shorter than 10000000000, while 100 stays
// plain because 1e+02 would be longer.
INSTANTIATE_TEST_SUITE_P(Values, FormatFloatShortest,
                         ::testing::Values(FloatRow{1.f, "1"}, FloatRow{0.5f, "0.5"}, FloatRow{0.25f, "0.25"},
                                           FloatRow{0.1f, "0.1"}, FloatRow{-2.75f, "-2.75"}, FloatRow{0.f, "0"},
                                           FloatRow{100.f, "100"}, FloatRow{0.015f, "0.015"},
                                           FloatRow{1e10f, "1e+10"}));

TEST(FormatFloat, DoublesAreShortestToo) {
    EXPECT_EQ(engine::FormatFloat(0.02), "0.02");
    EXPECT_EQ(engine::FormatFloat(1.0 / 3.0), "0.3333333333333333");
    // A float widened to double keeps its float digits in the float overload.
    EXPECT_EQ(engine::FormatFloat(0.3f), "0.3");
}

class LogVoices : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
    }
    void TearDown() override {
        // The switch is shared by the whole process and the test turns it off, so leaving it off
        // would silence game messages in later tests.
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
    }
};

TEST_F(LogVoices, TheGameSwitchSilencesOnlyTheGamesOwnMessages) {
    engine::Log::SetEnabled(false);
    engine::Log::Info("Game Saved");
    engine::Log::Warning("Warning: game");
    engine::Log::Error("Error: game");
    engine::Log::EngineInfo("engine info");
    engine::Log::EngineWarning("engine warning");
    engine::Log::EngineError("content error");
    // Only the three engine messages remain, in the order they were logged, so index 2 is the
    // error. ASSERT ends the test here if the size is wrong, before that index is read.
    ASSERT_EQ(engine::Log::Buffer().size(), 3u);
    EXPECT_FALSE(engine::Log::Contains("game"));
    EXPECT_EQ(engine::Log::Buffer()[2].level, engine::LogLevel::Error);
    EXPECT_TRUE(engine::Log::Buffer()[2].engine);

    engine::Log::SetEnabled(true);
    engine::Log::Info("Game Saved");
    // A count of one shows that the same message sent while the switch was off was dropped, not
    // held back.
    EXPECT_EQ(engine::Log::Count("Game Saved"), 1u);
    EXPECT_FALSE(engine::Log::Buffer().back().engine);
}

}  // namespace
