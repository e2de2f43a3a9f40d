#include "game/core/SaveSystem.h"

#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"

namespace Tolvane::Utils {

using engine::Log;
using ojson = nlohmann::ordered_json;

std::filesystem::path SaveSystem::SavePath() { return engine::Folders::Data() / kFileName; }

std::string SaveSystem::Encode(const SaveData& data) {
    const AchievementData& a = data.achievements;
    ojson ach = ojson::object();
    ach["numberOfDeaths"] = a.numberOfDeaths;
    ach["numberOfBounces"] = a.numberOfBounces;
    ach["numberOfImpulses"] = a.numberOfImpulses;
    ach["numberPushSpeedPad"] = a.numberPushSpeedPad;
    ach["numberPushBlackHole"] = a.numberPushBlackHole;
    ach["numberColorShifts"] = a.numberColorShifts;
    ach["numberOfFirstTryClears"] = a.numberOfFirstTryClears;
    ach["completedPulsating"] = a.completedPulsating;
    ach["completedAccelerating"] = a.completedAccelerating;
    ach["completedShifting"] = a.completedShifting;
    ach["completedCollapsing"] = a.completedCollapsing;
    ach["completedGame"] = a.completedGame;

    ojson cleared = ojson::object();
    for (const auto& [pack, levels] : data.levelsCleared) {
        ojson inner = ojson::object();
        for (const auto& [path, done] : levels) inner[path] = done;
        cleared[std::string(PackNameToString(pack))] = std::move(inner);
    }

    ojson root = ojson::object();
    root["currentLevel"] = data.currentLevel;
    root["playerHasReviewed"] = data.playerHasReviewed;
    root["personalizedAds"] = data.personalizedAds;
    root["achievements"] = std::move(ach);
    root["levelsCleared"] = std::move(cleared);
    std::vector<std::uint8_t> bytes = ojson::to_bson(root);
    return std::string(bytes.begin(), bytes.end());
}

namespace {
std::int32_t ReadInt32(const unsigned char* p) {
    std::uint32_t v =
        std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
    std::int32_t out;
    std::memcpy(&out, &v, 4);
    return out;
}

// Walks one document at [pos, pos + its length) without recursion depth
// beyond kMaxDepth.
bool ValidateDocument(const unsigned char* data, std::size_t size, std::size_t pos, int depth, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why + " at byte " + std::to_string(pos);
        return false;
    };
    if (depth > SaveSystem::kMaxDepth)
        return fail("documents nested deeper than " + std::to_string(SaveSystem::kMaxDepth));
    if (size - pos < 5) return fail("document shorter than 5 bytes");
    const std::int32_t length = ReadInt32(data + pos);
    if (length < 5 || static_cast<std::size_t>(length) > size - pos) return fail("document length out of bounds");
    const std::size_t end = pos + static_cast<std::size_t>(length);
    if (data[end - 1] != 0) return fail("document does not end with a zero byte");
    std::size_t p = pos + 4;
    while (p < end - 1) {
        const unsigned char type = data[p++];
        const void* nul = std::memchr(data + p, 0, end - 1 - p);
        if (!nul) return fail("element name without its closing zero");
        p = static_cast<const unsigned char*>(nul) - data + 1;
        std::size_t need = 0;
        switch (type) {
            // The fixed-size types, one a line.
            // clang-format off
            case 0x01: need = 8; break;  // double
            case 0x08: need = 1; break;  // boolean
            case 0x09: need = 8; break;  // UTC datetime
            case 0x0A: need = 0; break;  // null
            case 0x10: need = 4; break;  // int32
            case 0x11: need = 8; break;  // timestamp
            case 0x12: need = 8; break;  // int64
            // clang-format on
            case 0x02: {  // string
                if (end - 1 - p < 4) return fail("string without its length");
                const std::int32_t n = ReadInt32(data + p);
                if (n < 1 || static_cast<std::size_t>(n) > end - 1 - p - 4) return fail("string length out of bounds");
                need = 4 + static_cast<std::size_t>(n);
                break;
            }
            case 0x05: {  // binary
                if (end - 1 - p < 5) return fail("binary without its length");
                const std::int32_t n = ReadInt32(data + p);
                if (n < 0 || static_cast<std::size_t>(n) > end - 1 - p - 5) return fail("binary length out of bounds");
                need = 5 + static_cast<std::size_t>(n);
                break;
            }
            case 0x03:
            case 0x04: {  // document, array
                if (!ValidateDocument(data, end - 1, p, depth + 1, error)) return false;
                need = static_cast<std::size_t>(ReadInt32(data + p));
                break;
            }
            default:
                return fail("unknown element type " + std::to_string(type));
        }
        if (need > end - 1 - p) return fail("element runs past its document");
        p += need;
    }
    if (p != end - 1) return fail("document content does not match its length");
    return true;
}

bool ReadInt(const ojson& doc, const char* name, std::int32_t& out) {
    auto it = doc.find(name);
    if (it == doc.end()) return false;
    if (!it->is_number_integer()) {
        Log::Error(std::string("Error: Save element ") + name + " has the wrong type; keeping its default");
        return false;
    }
    const std::int64_t v = it->get<std::int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) {
        Log::Error(std::string("Error: Save element ") + name + " is out of range; keeping its default");
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

void ReadBool(const ojson& doc, const char* name, bool& out) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (!it->is_boolean()) {
        Log::Error(std::string("Error: Save element ") + name + " has the wrong type; keeping its default");
        return;
    }
    out = it->get<bool>();
}
}  // namespace

bool SaveSystem::Validate(std::string_view bytes, std::string* error) {
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = "file larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!ValidateDocument(data, bytes.size(), 0, 0, error)) return false;
    if (static_cast<std::size_t>(ReadInt32(data)) != bytes.size()) {
        if (error) *error = "bytes after the document";
        return false;
    }
    return true;
}

bool SaveSystem::Decode(std::string_view bytes, SaveData& out, std::string* error) {
    if (!Validate(bytes, error)) return false;
    ojson root;
    try {
        root = ojson::from_bson(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
    if (!root.is_object()) {
        if (error) *error = "the root is not a document";
        return false;
    }
    ReadInt(root, "currentLevel", out.currentLevel);
    ReadBool(root, "playerHasReviewed", out.playerHasReviewed);
    ReadBool(root, "personalizedAds", out.personalizedAds);
    if (auto it = root.find("achievements"); it != root.end()) {
        if (!it->is_object()) {
            Log::Error("Error: Save element achievements has the wrong type; keeping its default");
        } else {
            AchievementData& a = out.achievements;
            ReadInt(*it, "numberOfDeaths", a.numberOfDeaths);
            ReadInt(*it, "numberOfBounces", a.numberOfBounces);
            ReadInt(*it, "numberOfImpulses", a.numberOfImpulses);
            ReadInt(*it, "numberPushSpeedPad", a.numberPushSpeedPad);
            ReadInt(*it, "numberPushBlackHole", a.numberPushBlackHole);
            ReadInt(*it, "numberColorShifts", a.numberColorShifts);
            ReadInt(*it, "numberOfFirstTryClears", a.numberOfFirstTryClears);
            ReadBool(*it, "completedPulsating", a.completedPulsating);
            ReadBool(*it, "completedAccelerating", a.completedAccelerating);
            ReadBool(*it, "completedShifting", a.completedShifting);
            ReadBool(*it, "completedCollapsing", a.completedCollapsing);
            ReadBool(*it, "completedGame", a.completedGame);
        }
    }
    if (auto it = root.find("levelsCleared"); it != root.end()) {
        if (!it->is_object()) {
            Log::Error("Error: Save element levelsCleared has the wrong type; keeping its default");
        } else {
            for (auto pack = it->begin(); pack != it->end(); ++pack) {
                auto name = PackNameFromString(pack.key());
                if (!name) {
                    Log::Error("Error: Save file names an unknown pack " + pack.key() + "; skipped");
                    continue;
                }
                if (!pack->is_object()) {
                    Log::Error("Error: Save element for pack " + pack.key() + " has the wrong type; skipped");
                    continue;
                }
                std::map<std::string, bool> levels;
                for (auto level = pack->begin(); level != pack->end(); ++level) {
                    if (!level->is_boolean()) {
                        Log::Error("Error: Save element for level " + level.key() + " has the wrong type; skipped");
                        continue;
                    }
                    levels[level.key()] = level->get<bool>();
                }
                out.levelsCleared[*name] = std::move(levels);
            }
        }
    }
    return true;
}

bool SaveSystem::SaveGame(const SaveData& data) {
    const std::string bytes = Encode(data);
    engine::FileResult r = engine::AtomicFile::Write(SavePath(), bytes);
    if (!r) {
        // The progress stays in memory; the next save point tries again.
        Log::EngineError("Error: Could not save the game: " + r.error);
        return false;
    }
    Log::Info("Game Saved");
    return true;
}

namespace {
bool TryLoad(const std::filesystem::path& path, const SaveData& defaults, SaveData& out, bool moveAsideWhenBad) {
    engine::FileRead read = engine::AtomicFile::Read(path, SaveSystem::kMaxFileBytes);
    if (read.status == engine::FileRead::Status::Missing) return false;
    std::string error = read.error;
    SaveData candidate = defaults;
    if (read.Ok() && SaveSystem::Decode(read.bytes, candidate, &error)) {
        out = std::move(candidate);
        return true;
    }
    Log::EngineError("Error: Save file " + path.string() + " is damaged (" + error + ")");
    if (moveAsideWhenBad) {
        std::filesystem::path moved;
        engine::FileResult r = engine::AtomicFile::MoveAside(path, &moved);
        if (r)
            Log::EngineError("The damaged save file was kept as " + moved.string());
        else
            Log::EngineError("Could not keep the damaged save file aside: " + r.error);
    }
    return false;
}
}  // namespace

SaveData SaveSystem::LoadGame(std::int32_t firstLevelIndex) {
    SaveData defaults = DefaultSaveData(firstLevelIndex);  // not const: it is what a new game returns
    const std::filesystem::path path = SavePath();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Info("No Save data creating new save!");
        return defaults;
    }
    Log::Info("Save data found and Loaded.");
    SaveData data = defaults;
    if (TryLoad(path, defaults, data, true)) return data;
    // The backup is only for a file that is there but damaged: a missing
    // file is a new game (and a deleted game removed its backup too).
    if (TryLoad(engine::AtomicFile::BackupPath(path), defaults, data, false)) {
        Log::EngineWarning("Loaded the previous save from its backup");
        // Put it back as the save file at once: the damaged one is gone, and a
        // missing file would mean a new game at the next start.
        engine::FileResult r = engine::AtomicFile::Write(path, Encode(data));
        if (!r) Log::EngineError("Error: Could not restore the save file from its backup: " + r.error);
        return data;
    }
    return defaults;
}

void SaveSystem::DeleteGameData() {
    const std::filesystem::path path = SavePath();
    engine::AtomicFile::Remove(path);
    engine::AtomicFile::Remove(engine::AtomicFile::BackupPath(path));
}

}  // namespace Tolvane::Utils
