// Fuzzes the desktop's reminder schedule as the game reads it at start
// (ReminderSchedule::Parse over the file's bytes), with the depth limit of
// every JSON file. What loads must save as
// plain JSON a standard reader accepts, load again to the same reminders,
// and save again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/platform/ReminderSchedule.h"

using engine::Reminder;
using engine::ReminderSchedule;

namespace {
bool Same(const std::vector<Reminder>& a, const std::vector<Reminder>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].channel != b[i].channel || a[i].id != b[i].id || !(a[i].local == b[i].local) || a[i].utc != b[i].utc ||
            a[i].title != b[i].title || a[i].text != b[i].text)
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<Reminder> first;
    if (!ReminderSchedule::Parse(bytes, first).empty()) {
        if (!first.empty()) std::abort();  // a refusal keeps nothing
        return 0;
    }
    if (!engine::JsonText::DepthProblem(bytes).empty()) std::abort();  // past the one depth limit
    const std::string saved = ReminderSchedule::Serialize(first);
    if (nlohmann::json::parse(saved, nullptr, false).is_discarded()) std::abort();
    std::vector<Reminder> second;
    if (!ReminderSchedule::Parse(saved, second).empty() || !Same(first, second)) std::abort();
    if (ReminderSchedule::Serialize(second) != saved) std::abort();
    return 0;
}
