#include "engine/platform/LocalClock.h"

#include <time.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/SessionState.h"

namespace engine {
namespace {

using std::chrono::days;
using std::chrono::microseconds;
using std::chrono::seconds;
using std::chrono::sys_days;

struct CurrentClock {
    std::unique_ptr<LocalClock> clock = std::make_unique<SystemLocalClock>();
};

// The civil time read as if it were UTC: the zone-free count of seconds.
std::int64_t CivilSeconds(const CivilTime& c) {
    const sys_days date{std::chrono::year{c.year} / c.month / c.day};
    return date.time_since_epoch().count() * 86400LL + c.hour * 3600LL + c.minute * 60LL + c.second;
}

CivilTime FromCivilSeconds(std::int64_t s, int microsecond) {
    std::int64_t dayCount = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
    const std::int64_t rest = s - dayCount * 86400;
    const std::chrono::year_month_day ymd{sys_days{days{dayCount}}};
    CivilTime c;
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    c.hour = static_cast<int>(rest / 3600);
    c.minute = static_cast<int>(rest / 60 % 60);
    c.second = static_cast<int>(rest % 60);
    c.microsecond = microsecond;
    return c;
}

// The zone's offset (local minus UTC, seconds) in force at `utcSeconds`.
std::int64_t OffsetAt(std::int64_t utcSeconds) {
    const time_t t = static_cast<time_t>(utcSeconds);
    tm local{};
    localtime_r(&t, &local);
    return local.tm_gmtoff;
}

}  // namespace

CivilTime CivilTime::AddDays(int count) const {
    CivilTime c = *this;
    const sys_days date = sys_days{std::chrono::year{year} / month / day} + days{count};
    const std::chrono::year_month_day ymd{date};
    c.year = static_cast<int>(ymd.year());
    c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return c;
}

std::string CivilTime::ToString() const {
    char out[48];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return out;
}

std::string CivilTime::ToIso() const {
    char out[48];
    std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%06d", year, month, day, hour, minute, second,
                  microsecond);
    return out;
}

LocalClock& LocalClock::Get() { return *SessionState::Current().Get<CurrentClock>().clock; }

void LocalClock::Use(std::unique_ptr<LocalClock> clock) {
    SessionState::Current().Get<CurrentClock>().clock = clock ? std::move(clock) : std::make_unique<SystemLocalClock>();
}

CivilTime LocalClock::ToUtc(Instant instant) {
    const auto s = std::chrono::floor<seconds>(instant);
    const auto us = std::chrono::duration_cast<microseconds>(instant - s).count();
    return FromCivilSeconds(s.time_since_epoch().count(), static_cast<int>(us));
}

CivilTime LocalClock::ToCivil(Instant instant) const {
    tzset();
    const auto s = std::chrono::floor<seconds>(instant);
    const std::int64_t utc = s.time_since_epoch().count();
    const auto us = std::chrono::duration_cast<microseconds>(instant - s).count();
    return FromCivilSeconds(utc + OffsetAt(utc), static_cast<int>(us));
}

Instant LocalClock::ToInstant(const CivilTime& local) const {
    tzset();
    const std::int64_t naive = CivilSeconds(local);
    // No zone moves its clock twice within a day: the offsets a day either
    // side are the only ones this time can have been read with.
    const std::int64_t before = OffsetAt(naive - 86400), after = OffsetAt(naive + 86400);
    std::int64_t best = 0;
    bool found = false;
    for (const std::int64_t offset : {before, after}) {
        const std::int64_t utc = naive - offset;
        if (OffsetAt(utc) != offset) continue;  // not a reading this offset gives
        best = found ? std::min(best, utc) : utc;
        found = true;
    }
    // In a gap neither offset reads it: the time as the clock read before
    // the change, which lands the same distance past the change.
    if (!found) best = naive - before;
    return Instant{seconds{best}} + microseconds{local.microsecond};
}

Instant SystemLocalClock::Now() const {
    return std::chrono::time_point_cast<microseconds>(std::chrono::system_clock::now());
}

}  // namespace engine
