// The start-up record: marks in the order passed, totals summed by kind and
// detail, and nothing recorded once the first frame has ended (or, when the
// app holds it, once the app closes it).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/StartupTimeline.h"

namespace engine {
namespace {

TEST(StartupTimeline, RecordsUpToTheEndOfTheFirstFrameUnlessHeldForThePresent) {
    StartupTimeline::Reset();
    StartupTimeline::Mark("a");
    StartupTimeline::Mark("b");
    StartupTimeline::Add("compile", "sprite", 0.002);
    StartupTimeline::Add("compile", "sprite", 0.001);
    StartupTimeline::Add("compile", "", 0.004);
    { const StartupTimeline::Span span("decode"); }
    StartupTimeline::HoldUntilPresented();
    StartupTimeline::FrameEnded();
    EXPECT_TRUE(StartupTimeline::IsOpen()) << "held for the app to mark the present";
    StartupTimeline::Mark("presented");
    StartupTimeline::Close();
    StartupTimeline::Mark("late");
    StartupTimeline::Add("compile", "sprite", 1.0);

    const nlohmann::ordered_json j = StartupTimeline::ToJson();
    ASSERT_EQ(j["marks"].size(), 3u);
    EXPECT_EQ(j["marks"][0][0], "a");
    EXPECT_EQ(j["marks"][2][0], "presented");
    EXPECT_LE(j["processStart"].get<double>(), j["marks"][0][1].get<double>());
    EXPECT_LE(j["marks"][0][1].get<double>(), j["marks"][1][1].get<double>());
    ASSERT_EQ(j["totals"].size(), 3u);
    EXPECT_EQ(j["totals"][0][0], "compile");
    EXPECT_EQ(j["totals"][0][1], "sprite");
    EXPECT_NEAR(j["totals"][0][2].get<double>(), 3.0, 1e-9) << "milliseconds, the late one not added";
    EXPECT_EQ(j["totals"][0][3], 2);
    EXPECT_EQ(j["totals"][2][0], "decode");

    // Not held: the end of the first frame closes it.
    StartupTimeline::Reset();
    StartupTimeline::FrameEnded();
    StartupTimeline::Mark("after");
    EXPECT_FALSE(StartupTimeline::IsOpen());
    EXPECT_TRUE(StartupTimeline::ToJson()["marks"].empty());
}

// Each mark keeps the heap in use and the resident memory of its moment, so
// a step that grew either shows as the difference of two marks.
TEST(StartupTimeline, MarksCarryTheHeapAndResidentMemoryOfTheirMoment) {
    constexpr std::size_t kBytes = std::size_t{16} << 20;
    StartupTimeline::Reset();
    StartupTimeline::Mark("before");
    std::vector<char> block(kBytes, 1);  // every page written
    StartupTimeline::Mark("after");
    StartupTimeline::Close();
    const nlohmann::ordered_json marks = StartupTimeline::ToJson()["marks"];
    ASSERT_EQ(marks.size(), 2u);
    ASSERT_EQ(marks[0].size(), 4u) << "name, time, heap MiB, resident MiB";
    EXPECT_GT(marks[0][3].get<double>(), 0.0);
    EXPECT_GE(marks[1][3].get<double>() - marks[0][3].get<double>(), 15.0) << "resident MiB";
#if !defined(__SANITIZE_ADDRESS__)
    // ASan's allocator is not glibc's: mallinfo2 does not see its blocks.
    EXPECT_GE(marks[1][2].get<double>() - marks[0][2].get<double>(), 15.0) << "heap MiB";
#endif
    EXPECT_EQ(block[kBytes / 2], 1);
}

}  // namespace
}  // namespace engine
