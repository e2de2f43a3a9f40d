#pragma once
// ReminderSchedule: the desktop's record of the notifications it has
// scheduled, the file "reminders.json" in the state folder:
//
//   {"format": 1, "reminders": [
//     {"channel": "channel_zarnel_identifier", "id": 11410,
//      "local": "2027-01-05T19:30:42.000000", "utc": "2027-01-05T18:30:42.000000Z",
//      "title": "…", "text": "…"}]}
//
// Parse is the one reader of the bytes (a size cap, at most kMaxEntries
// entries, every field checked); the schedule is rewritten whole through
// AtomicFile on every change, off the main thread.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/LocalClock.h"

namespace engine {

struct Reminder {
    std::string channel;
    int id = 0;
    CivilTime local;
    Instant utc;
    std::string title;
    std::string text;
};

class ReminderSchedule {
public:
    static constexpr const char* kFileName = "reminders.json";
    static constexpr int kFormat = 1;
    static constexpr std::size_t kMaxFileBytes = std::size_t{1024} * 1024;
    static constexpr std::size_t kMaxEntries = 256;
    static constexpr std::size_t kMaxTextBytes = 4096;
    static constexpr int kMaxId = 999999999;

    // The entries, or a message saying what is wrong (then `out` is empty).
    static std::string Parse(std::string_view bytes, std::vector<Reminder>& out);
    static std::string Serialize(const std::vector<Reminder>& reminders);
    // Why Parse would refuse this reminder ("" when it would not): the id
    // past 0 to kMaxId, a channel, title or text past kMaxTextBytes. The
    // service schedules none of those, so it never writes a file it refuses.
    static std::string Unwritable(const Reminder& reminder);
};

}  // namespace engine
