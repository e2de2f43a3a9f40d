#include "engine/storage/SettingsStore.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/Utf8.h"
#include "engine/storage/AtomicFile.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr int kFormat = 1;

// The shortest decimal that reads back as the same float ("0.1", not
// 0.10000000149011612), unless double rounding on the way back would change
// the float; then the exact double. JSON has no infinities or NaN, so those
// are written as text.
json FloatToJson(float f) {
    if (!std::isfinite(f)) return std::isnan(f) ? "nan" : f > 0 ? "inf" : "-inf";
    std::string shortest = FormatFloat(f);
    double d = 0;
    std::from_chars(shortest.data(), shortest.data() + shortest.size(), d);
    if (std::bit_cast<std::uint32_t>(static_cast<float>(d)) != std::bit_cast<std::uint32_t>(f)) d = f;
    return d;
}

bool FloatFromJson(const json& j, float& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "nan")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "inf")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-inf")
            out = -std::numeric_limits<float>::infinity();
        else
            return false;
        return true;
    }
    if (!j.is_number()) return false;
    // "3.4028235e+38" is FLT_MAX written short: it lies just above FLT_MAX
    // as a double and still rounds to it. Only what rounds to infinity is
    // out of range.
    out = static_cast<float>(j.get<double>());
    return std::isfinite(out);
}

bool SameValue(const auto& a, const auto& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}
}  // namespace

SettingsStore& SettingsStore::Get() { return SessionState::Current().Get<SettingsStore>(); }

void SettingsStore::Open(const fs::path& folder) {
    if (IsOpen() && dirty_) Save();
    Reset();
    file_ = folder / kFileName;
    LoadResult main = Load(file_);
    if (main == LoadResult::Loaded) return;
    const fs::path bak = AtomicFile::BackupPath(file_);
    if (Load(bak) == LoadResult::Loaded) {
        Log::EngineWarning("Settings restored from the backup " + bak.string());
        dirty_ = true;  // put a whole main file back at the next flush
    }
}

void SettingsStore::Reset() {
    values_.clear();
    file_.clear();
    dirty_ = false;
    saveBlocked_ = false;
    lastSaveError_.clear();
}

SettingsStore::LoadResult SettingsStore::Load(const fs::path& path) {
    values_.clear();
    FileRead read = AtomicFile::Read(path, kMaxFileBytes);
    if (read.status == FileRead::Status::Missing) return LoadResult::Missing;

    std::string problem = read.Ok() ? Parse(read.bytes, values_) : read.error;
    if (problem.empty()) return LoadResult::Loaded;

    // Half a document is not loaded: the whole file is set aside, so nothing
    // of it is lost and nothing of it is half-trusted.
    values_.clear();
    fs::path movedTo;
    FileResult moved = AtomicFile::MoveAside(path, &movedTo);
    if (moved) {
        Log::EngineError("Settings file " + path.string() + " is damaged (" + problem + "); kept as " +
                         movedTo.string());
    } else {
        Log::EngineError("Settings file " + path.string() + " is damaged (" + problem +
                         ") and could not be set aside (" + moved.error + "); settings will not be saved this run");
        saveBlocked_ = true;
    }
    return LoadResult::Damaged;
}

std::string SettingsStore::Parse(std::string_view bytes, Values& out) {
    std::string problem;
    const json doc = JsonText::Parse<json>(bytes, &problem);
    if (doc.is_discarded()) return problem;
    auto format = doc.is_object() ? doc.find("format") : doc.end();
    auto entries = doc.is_object() ? doc.find("values") : doc.end();
    if (format == doc.end() || !format->is_number_integer() || *format != kFormat || entries == doc.end() ||
        !entries->is_object())
        return "not a settings document of format " + std::to_string(kFormat);
    for (const auto& [key, entry] : entries->items()) {
        bool ok = entry.is_object() && entry.size() == 1;
        const json& v = ok ? entry.begin().value() : entry;
        const std::string kind = ok ? entry.begin().key() : std::string();
        if (kind == "int" && v.is_number_integer() && v >= std::numeric_limits<std::int32_t>::min() &&
            v <= std::numeric_limits<std::int32_t>::max()) {
            out.emplace(key, static_cast<std::int32_t>(v.get<std::int64_t>()));
        } else if (float f = 0; kind == "float" && FloatFromJson(v, f)) {
            out.emplace(key, f);
        } else if (kind == "string" && v.is_string()) {
            out.emplace(key, v.get<std::string>());
        } else {
            return "the entry \"" + key + "\" is not {\"int\"|\"float\"|\"string\": value}";
        }
    }
    return {};
}

void SettingsStore::Set(std::string_view key, Value value) {
    const std::string* text = std::get_if<std::string>(&value);
    // Checked here, not at save time, so a refused value is reported to the
    // caller's frame and never silently missing from the file later.
    if (!IsValidUtf8(key)) {
        Log::EngineError("Settings: a key that is not valid UTF-8 was refused");
        return;
    }
    if (text && !IsValidUtf8(*text)) {
        Log::EngineError("Settings: the text for \"" + std::string(key) + "\" is not valid UTF-8; not stored");
        return;
    }
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else {
        // A slider dragged to the same value must not cost a disk write.
        if (SameValue(it->second, value)) return;
        it->second = std::move(value);
    }
    dirty_ = true;
}

void SettingsStore::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
void SettingsStore::SetFloat(std::string_view key, float value) { Set(key, value); }
void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

const SettingsStore::Value* SettingsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t SettingsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const Value* v = Find(key);
    const std::int32_t* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : defaultValue;
}

float SettingsStore::GetFloat(std::string_view key, float defaultValue) const {
    const Value* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : defaultValue;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(defaultValue);
}

bool SettingsStore::HasKey(std::string_view key) const { return Find(key) != nullptr; }

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_ = false;
    if (!IsOpen()) return;
    // The backup goes first: a crash in between leaves the old main file,
    // never a lone backup that the next start would restore.
    for (const fs::path& path : {AtomicFile::BackupPath(file_), file_}) {
        FileResult removed = AtomicFile::Remove(path);
        if (!removed) {
            Log::EngineError("Settings: " + removed.error);
            dirty_ = true;  // at least overwrite the old values with the empty store
        }
    }
}

bool SettingsStore::Save() {
    if (!IsOpen()) {
        ReportSaveError("Settings: no folder is open; changes are kept in memory only");
        return false;
    }
    if (saveBlocked_) return false;  // reported when the damaged file was found
    json entries = json::object();
    for (const auto& [key, value] : values_) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            entries[key] = {{"int", *i}};
        else if (const auto* f = std::get_if<float>(&value))
            entries[key] = {{"float", FloatToJson(*f)}};
        else
            entries[key] = {{"string", std::get<std::string>(value)}};
    }
    std::string text = json{{"format", kFormat}, {"values", entries}}.dump(2) + "\n";
    // Never write a file that the next start would refuse to read.
    if (text.size() > kMaxFileBytes) {
        ReportSaveError("Settings: " + std::to_string(text.size()) + " bytes exceed the limit of " +
                        std::to_string(kMaxFileBytes) + "; not saved");
        return false;
    }
    // The file on the disk becomes the backup only if it is a settings file.
    const BackupRule backup{kMaxFileBytes, [](std::string_view old) {
                                Values probe;
                                return Parse(old, probe).empty();
                            }};
    FileResult written = AtomicFile::Write(file_, text, backup);
    if (!written) {
        ReportSaveError("Settings: " + written.error);
        return false;
    }
    dirty_ = false;
    lastSaveError_.clear();
    return true;
}

// The frame loop retries a failed save every frame; say each problem once.
void SettingsStore::ReportSaveError(const std::string& error) {
    if (error == lastSaveError_) return;
    lastSaveError_ = error;
    Log::EngineError(error);
}

}  // namespace engine
