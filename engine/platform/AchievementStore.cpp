/*
 * Turns achievement progress into JSON text and back, and loads it from disk with a fallback. Load
 * tries the main file through TryLoad, which reads the bytes and hands them to Parse; only a
 * damaged main file sends it on to the backup, while a missing one simply gives empty progress.
 * Parse accepts a document whole or not at all, so one bad entry condemns the file. Serialize only
 * builds the text and leaves the writing to its caller.
 */
#include "engine/platform/AchievementStore.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace {

using json = nlohmann::json;

enum class Outcome { Loaded, Missing, Damaged };

Outcome TryLoad(const std::filesystem::path& path, AchievementStore::Progress& out) {
    out.clear();
    const FileRead read = AtomicFile::Read(path, AchievementStore::kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) return Outcome::Missing;
    // An empty string means success here, as Parse returns it. A read that failed for a reason
    // other than a missing file counts as damage too, and the file is moved aside.
    const std::string problem = read.Ok() ? AchievementStore::Parse(read.bytes, out) : read.error;
    if (problem.empty()) return Outcome::Loaded;
    std::filesystem::path movedTo;
    const FileResult moved = AtomicFile::MoveAside(path, &movedTo);
    Log::EngineError("Achievements file " + path.string() + " is damaged (" + problem + ")" +
                     (moved ? "; kept as " + movedTo.string() : "; it could not be set aside: " + moved.error));
    return Outcome::Damaged;
}

}  // namespace

bool AchievementStore::ValidId(std::string_view id) {
    // The ranges are spelled out so that the locale has no say: 64 plain characters pass, while
    // 65, a space or an accented letter fail.
    if (id.empty() || id.size() > kMaxIdLength) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

std::string AchievementStore::Parse(std::string_view bytes, Progress& out) {
    out.clear();
    if (bytes.size() > kMaxFileBytes) return "larger than " + std::to_string(kMaxFileBytes) + " bytes";
    std::string error;
    const json doc = JsonText::Parse<json>(bytes, &error);
    if (doc.is_discarded()) return error;
    // A document that is not an object gives end() for both lookups, so the single test below also
    // refuses arrays and bare numbers.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    const auto entries = doc.is_object() ? doc.find("progress") : doc.end();
    if (format == doc.end() || !format->is_number_integer() || *format != kFormat || entries == doc.end() ||
        !entries->is_object())
        return "not an achievements document of format " + std::to_string(kFormat);
    if (entries->size() > kMaxEntries) return "more than " + std::to_string(kMaxEntries) + " entries";
    // Entries gather in a local map, so an early return leaves `out` empty rather than half
    // filled.
    Progress read;
    for (const auto& [id, value] : entries->items()) {
        if (!ValidId(id)) return "an achievement identifier is not valid";
        if (!value.is_number()) return "the progress of " + id + " is not a number";
        const double percent = value.get<double>();
        if (!std::isfinite(percent) || percent < 0.0 || percent > 100.0)
            return "the progress of " + id + " is outside 0 to 100";
        read.emplace(id, percent);
    }
    out = std::move(read);
    return {};
}

std::string AchievementStore::Serialize(const Progress& progress) {
    json doc = {{"format", kFormat}, {"progress", json::object()}};
    for (const auto& [id, percent] : progress) doc["progress"][id] = percent;
    // The replace handler swaps invalid UTF-8 for a substitute character, where dump would
    // otherwise throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

AchievementStore::Progress AchievementStore::Load(const std::filesystem::path& path) {
    Progress progress;
    if (TryLoad(path, progress) != Outcome::Damaged) return progress;
    const std::filesystem::path bak = AtomicFile::BackupPath(path);
    if (TryLoad(bak, progress) == Outcome::Loaded)
        Log::EngineWarning("Achievements restored from the backup " + bak.string());
    return progress;
}

}  // namespace engine
