/*
 * Converts the reminder schedule between JSON bytes and Reminder records. Parse first checks the
 * file as a whole (size, syntax, format number, entry count), then each entry, with Text reading
 * the strings and ParseIso and FromUtc the times; the first problem ends the read with a message.
 * Serialize writes the same layout back, and Unwritable tells a caller in advance whether an id or
 * text would be refused. No state is kept between calls.
 */
#include "engine/platform/ReminderSchedule.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"

namespace engine {
namespace {

using json = nlohmann::json;

// "YYYY-MM-DDTHH:MM:SS.ffffff" (with a trailing 'Z' when `utc`).
bool ParseIso(const std::string& s, bool utc, CivilTime& out) {
    if (s.size() != (utc ? 27u : 26u) || (utc && s.back() != 'Z')) return false;
    CivilTime c;
    char t = 0, dot = 0;
    int n = 0;
    // Nine conversions must succeed, and %n must land on 26: a shorter field such as month "1"
    // with a stray character at the end has the right length but stops at 25.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c%6d%n", &c.year, &c.month, &c.day, &t, &c.hour, &c.minute,
                    &c.second, &dot, &c.microsecond, &n) != 9 ||
        n != 26 || t != 'T' || dot != '.')
        return false;
    if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour > 23 || c.minute > 59 || c.second > 59 ||
        c.hour < 0 || c.minute < 0 || c.second < 0 || c.microsecond < 0 || c.year < 1970 || c.year > 9999)
        return false;
    if (c.AddDays(0) != c) return false;  // 31 April and the like
    // Written only after every check, so a refused text leaves the caller's value alone.
    out = c;
    return true;
}

// Needs a real calendar date, which ParseIso has checked. The time of day is added to midnight:
// 18:30:42 adds 66642 seconds.
Instant FromUtc(const CivilTime& c) {
    const std::chrono::sys_days date{std::chrono::year{c.year} / c.month / c.day};
    return Instant{date} + std::chrono::hours{c.hour} + std::chrono::minutes{c.minute} +
           std::chrono::seconds{c.second} + std::chrono::microseconds{c.microsecond};
}

// False for a missing key, a non-string or a text over the limit, which counts bytes, not
// characters; in the last case `out` has already been overwritten.
bool Text(const json& entry, const char* key, std::string& out) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return out.size() <= ReminderSchedule::kMaxTextBytes;
}

}  // namespace

std::string ReminderSchedule::Parse(std::string_view bytes, std::vector<Reminder>& out) {
    out.clear();
    if (bytes.size() > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    std::string error;
    const json doc = JsonText::Parse<json>(bytes, &error);
    if (doc.is_discarded()) return error;
    // doc.end() stands for "not found" when the document is no object, so the test below stops
    // before reading through either iterator.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    const auto list = doc.is_object() ? doc.find("reminders") : doc.end();
    if (format == doc.end() || !format->is_number_integer() || *format != kFormat || list == doc.end() ||
        !list->is_array())
        return "not a reminder schedule of format " + std::to_string(kFormat);
    if (list->size() > kMaxEntries) return "more than " + std::to_string(kMaxEntries) + " reminders";
    std::vector<Reminder> read;
    for (const json& entry : *list) {
        // Earlier entries were all pushed, so the size is this entry's zero-based index: the third
        // is "reminder 2".
        const std::string where = "reminder " + std::to_string(read.size());
        if (!entry.is_object()) return where + " is not an object";
        Reminder r;
        const auto id = entry.find("id");
        // The range is tested on the JSON number, before get<int> could narrow a value too large
        // for an int.
        if (id == entry.end() || !id->is_number_integer() || *id < 0 || *id > kMaxId)
            return where + ": id is not a whole number from 0 to " + std::to_string(kMaxId);
        r.id = id->get<int>();
        std::string local, utc;
        if (!Text(entry, "channel", r.channel) || !Text(entry, "title", r.title) || !Text(entry, "text", r.text) ||
            !Text(entry, "local", local) || !Text(entry, "utc", utc))
            return where + ": channel, title, text, local and utc must be strings of at most " +
                   std::to_string(kMaxTextBytes) + " bytes";
        CivilTime utcCivil;
        if (!ParseIso(local, false, r.local) || !ParseIso(utc, true, utcCivil))
            return where + ": local and utc must read YYYY-MM-DDTHH:MM:SS.ffffff (utc with a final Z)";
        // The Instant comes from the utc text alone; the local time is kept as its own fields.
        r.utc = FromUtc(utcCivil);
        read.push_back(std::move(r));
    }
    // Entries gather in `read` until all have passed, so an error halfway leaves `out` empty.
    out = std::move(read);
    return {};
}

// Repeats the id and text limits that Parse applies; change them together.
std::string ReminderSchedule::Unwritable(const Reminder& r) {
    if (r.id < 0 || r.id > kMaxId) return "its id is not from 0 to " + std::to_string(kMaxId);
    if (r.channel.size() > kMaxTextBytes || r.title.size() > kMaxTextBytes || r.text.size() > kMaxTextBytes)
        return "its channel, title or text is longer than " + std::to_string(kMaxTextBytes) + " bytes";
    return {};
}

std::string ReminderSchedule::Serialize(const std::vector<Reminder>& reminders) {
    // An explicit array, so that an empty schedule is written as [] and not null, which Parse
    // would refuse.
    json list = json::array();
    for (const Reminder& r : reminders)
        list.push_back({{"channel", r.channel},
                        {"id", r.id},
                        {"local", r.local.ToIso()},
                        {"utc", LocalClock::ToUtc(r.utc).ToIso() + "Z"},
                        {"title", r.title},
                        {"text", r.text}});
    // Texts come from content: bytes that are not UTF-8 are replaced, never thrown on.
    return json{{"format", kFormat}, {"reminders", std::move(list)}}.dump(2, ' ', false,
                                                                          json::error_handler_t::replace) +
           "\n";
}

}  // namespace engine
