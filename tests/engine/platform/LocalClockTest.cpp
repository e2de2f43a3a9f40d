// Local civil time and the zone rules: instants and local times both ways,
// the hour skipped in spring moving a time forward, the hour repeated in
// autumn taking its first reading, and calendar days across month ends.
#include <gtest/gtest.h>

#include "engine/platform/LocalClock.h"
#include "tests/support/ScopedZone.h"

namespace engine {
namespace {

Instant Utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return Instant{std::chrono::sys_days{std::chrono::year{y} / mo / d}} + std::chrono::hours{h} +
           std::chrono::minutes{mi} + std::chrono::seconds{s};
}

CivilTime Civil(int y, int mo, int d, int h, int mi, int s = 0, int us = 0) { return {y, mo, d, h, mi, s, us}; }

TEST(LocalClock, CivilTimesBecomeInstantsByTheZoneRules) {
    struct Case {
        const char* zone;
        CivilTime local;
        Instant utc;
        const char* why;
    };
    // In the gap the offset from before the change is used: Berlin's 02:30 on 28 March minus one
    // hour is 01:30 UTC, which reads as 03:30 in summer time. In the repeated hour the earlier
    // reading wins: 02:30 on 31 October minus two hours is 00:30 UTC.
    const Case cases[] = {
        {enginetest::kBerlin, Civil(2027, 1, 4, 19, 30), Utc(2027, 1, 4, 18, 30), "winter: +1"},
        {enginetest::kBerlin, Civil(2027, 7, 1, 19, 30), Utc(2027, 7, 1, 17, 30), "summer: +2"},
        {enginetest::kBerlin, Civil(2027, 3, 28, 2, 30), Utc(2027, 3, 28, 1, 30), "in the gap: 03:30 CEST"},
        {enginetest::kBerlin, Civil(2027, 10, 31, 2, 30), Utc(2027, 10, 31, 0, 30), "repeated: the first, CEST"},
        {enginetest::kNewYork, Civil(2027, 3, 14, 2, 15), Utc(2027, 3, 14, 7, 15), "in the gap: 03:15 EDT"},
        {enginetest::kNewYork, Civil(2027, 11, 7, 1, 30), Utc(2027, 11, 7, 5, 30), "repeated: the first, EDT"},
        {enginetest::kNewYork, Civil(2027, 11, 7, 19, 30), Utc(2027, 11, 8, 0, 30), "after the change: -5"},
    };
    SystemLocalClock clock;
    for (const Case& c : cases) {
        // The zone changes while the same clock object lives on, so the clock must follow the
        // current zone at each call.
        enginetest::ScopedZone zone(c.zone);
        SCOPED_TRACE(std::string(c.zone) + " " + c.local.ToString() + ": " + c.why);
        EXPECT_EQ(clock.ToInstant(c.local), c.utc);
    }
}

TEST(LocalClock, InstantsReadBackAsTheirLocalTimeWithTheirFraction) {
    enginetest::ScopedZone zone(enginetest::kBerlin);
    SystemLocalClock clock;
    // Half an hour after the change at 01:00 UTC, so the offset is +1. This instant would not
    // survive a round trip, as 02:30 leads back to the first reading; the next check therefore
    // uses one in June.
    const Instant at = Utc(2027, 10, 31, 1, 30, 15) + std::chrono::microseconds{250000};
    EXPECT_EQ(clock.ToCivil(at), Civil(2027, 10, 31, 2, 30, 15, 250000)) << "the second 02:30, CET";
    EXPECT_EQ(clock.ToInstant(clock.ToCivil(Utc(2027, 6, 30, 23, 59, 59))), Utc(2027, 6, 30, 23, 59, 59));
    EXPECT_EQ(LocalClock::ToUtc(at).ToIso(), "2027-10-31T01:30:15.250000");
}

// The time of day stays as it is while the date carries over months and years.
TEST(LocalClock, AddDaysCountsCalendarDays) {
    EXPECT_EQ(Civil(2027, 12, 31, 19, 30, 5).AddDays(1), Civil(2028, 1, 1, 19, 30, 5));
    EXPECT_EQ(Civil(2028, 2, 28, 8, 0).AddDays(1), Civil(2028, 2, 29, 8, 0)) << "leap year";
    EXPECT_EQ(Civil(2027, 3, 1, 8, 0).AddDays(-1), Civil(2027, 2, 28, 8, 0));
}

}  // namespace
}  // namespace engine
