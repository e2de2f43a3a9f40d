#pragma once
// LocalClock: the wall clock as the player reads it, and the zone rules that
// turn a local date and time into an instant and back.
//
// Local times are civil times (a calendar date and a time of day, no zone).
// Arithmetic on them is calendar arithmetic (AddDays moves the date and keeps
// the time of day), never seconds added to an instant, so "tomorrow at 19:30"
// stays 19:30 across a daylight-saving change. ToInstant applies the zone's
// rules: a time that falls into a gap (the hour skipped in spring) moves
// forward by the length of the gap; one that occurs twice (the hour repeated
// in autumn) takes the earlier instant.
//
// Instants are microseconds of the system clock (UTC). The system clock uses
// the process's zone (TZ, else /etc/localtime); tests use ManualLocalClock,
// whose "now" they set, with the same zone rules. Use() swaps the session's
// clock. Main thread only (the C library's zone state is the process's).
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

using Instant = std::chrono::sys_time<std::chrono::microseconds>;

struct CivilTime {
    int year = 1970, month = 1, day = 1;  // month 1–12, day 1–31
    int hour = 0, minute = 0, second = 0;
    int microsecond = 0;  // 0–999999

    // The same time of day `days` calendar days later (or earlier).
    CivilTime AddDays(int days) const;
    // "2027-01-05 19:30:42" (whole seconds).
    std::string ToString() const;
    // "2027-01-05T19:30:42.250000": the full value, as files keep it.
    std::string ToIso() const;
    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

class LocalClock {
public:
    virtual ~LocalClock() = default;

    // The session's clock (the system's until a test chooses).
    static LocalClock& Get();
    // nullptr: back to the system clock.
    static void Use(std::unique_ptr<LocalClock> clock);

    virtual Instant Now() const = 0;
    // The local date and time at `instant`, by the zone's rules.
    virtual CivilTime ToCivil(Instant instant) const;
    // The instant of a local date and time (gaps forward, repeats earlier).
    virtual Instant ToInstant(const CivilTime& local) const;

    CivilTime LocalNow() const { return ToCivil(Now()); }
    // The instant read as UTC civil time.
    static CivilTime ToUtc(Instant instant);
};

class SystemLocalClock final : public LocalClock {
public:
    Instant Now() const override;
};

// A clock that stands still until told: tests of anything scheduled by the
// wall clock.
class ManualLocalClock final : public LocalClock {
public:
    explicit ManualLocalClock(Instant now) : now_(now) {}
    Instant Now() const override { return now_; }
    void Set(Instant now) { now_ = now; }
    void Advance(std::chrono::microseconds by) { now_ += by; }

private:
    Instant now_;
};

}  // namespace engine
