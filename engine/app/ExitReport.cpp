/*
 * Keeps one process-wide list of named callbacks and merges their values into the caller's JSON
 * object. SetField and RemoveField edit the list without running a callback; Build runs each one
 * and stores its result under its name. The list has no lock and outlives its callers, so whatever
 * a callback captures must stay valid until the field is removed or the list cleared.
 */
#include "engine/app/ExitReport.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {
constexpr std::array<std::string_view, 8> kCoreFields = {"frames", "scene",     "buildIndex", "seconds",
                                                         "seed",   "hashMatch", "stats",      "error"};

// Built on first use, so it exists even when a static initialiser elsewhere sets a field. A vector
// keeps the order of first setting.
std::vector<std::pair<std::string, ExitReport::Field>>& Fields() {
    static std::vector<std::pair<std::string, ExitReport::Field>> fields;
    return fields;
}
}  // namespace

bool ExitReport::IsCoreField(std::string_view name) {
    return std::find(kCoreFields.begin(), kCoreFields.end(), name) != kCoreFields.end();
}

bool ExitReport::SetField(std::string name, Field field) {
    if (IsCoreField(name) || name.empty() || !field) {
        Log::EngineError("ExitReport: the field name \"" + name + "\" is taken by the app or empty; pick another");
        return false;
    }
    auto& fields = Fields();
    auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
    if (it != fields.end()) {
        // Replacing in place keeps the field's position in the line.
        it->second = std::move(field);
    } else {
        fields.emplace_back(std::move(name), std::move(field));
    }
    return true;
}

void ExitReport::RemoveField(std::string_view name) {
    std::erase_if(Fields(), [&](const auto& f) { return f.first == name; });
}

void ExitReport::Clear() { Fields().clear(); }

std::string ExitReport::Build(const nlohmann::ordered_json& core) {
    // A core that is an array or a plain value becomes an empty object, since indexing it by name
    // would throw.
    nlohmann::ordered_json line = core.is_object() ? core : nlohmann::ordered_json::object();
    for (const auto& [name, field] : Fields()) {
        try {
            // The right side runs before line[name] creates the key, so a throwing callback leaves
            // no null entry behind.
            line[name] = field();
        } catch (const std::exception& e) {
            Log::EngineError("ExitReport: the field \"" + name + "\" failed: " + e.what());
        } catch (...) {
            Log::EngineError("ExitReport: the field \"" + name + "\" failed");
        }
    }
    // Replace invalid UTF-8 rather than throw while the process is leaving.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace engine
