#include "game/core/SaveSystem.h"

#include <algorithm>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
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
        // The map's keys are unique already: appending skips the ordered
        // object's linear search for each key, which made a big save
        // quadratic.
        auto& elements = inner.get_ref<ojson::object_t&>();
        elements.reserve(levels.size());
        for (const auto& [path, done] : levels) elements.emplace_back(path, done);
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

constexpr unsigned char kInt32 = 0x10, kBool = 0x08, kDocument = 0x03;

// One element of a document: its type, its name and where its value starts.
struct Element {
    unsigned char type;
    std::string_view name;
    std::size_t value;  // offset of the value in the whole file
};

// Walks one document at [pos, pos + its length), checking the structure of
// it and everything nested in it (at most kMaxDepth deep): consistent
// lengths, known element types, UTF-8 element names, no name twice.
// `elements` (when given) receives the document's own elements.
bool ReadDocument(const unsigned char* data, std::size_t size, std::size_t pos, int depth,
                  std::vector<Element>* elements, std::string* error) {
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
    std::vector<std::string_view> names;
    std::size_t p = pos + 4;
    while (p < end - 1) {
        const unsigned char type = data[p++];
        const void* nul = std::memchr(data + p, 0, end - 1 - p);
        if (!nul) return fail("element name without its closing zero");
        const std::string_view name(reinterpret_cast<const char*>(data + p),
                                    static_cast<std::size_t>(static_cast<const unsigned char*>(nul) - (data + p)));
        // A standard BSON reader refuses such a name, and so do we.
        if (!engine::IsValidUtf8(name)) return fail("an element name that is not UTF-8");
        names.push_back(name);
        p += name.size() + 1;
        if (elements) elements->push_back({type, name, p});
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
                if (!ReadDocument(data, end - 1, p, depth + 1, nullptr, error)) return false;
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
    // Which of two equal names a reader takes is anybody's guess.
    std::sort(names.begin(), names.end());
    if (auto twin = std::adjacent_find(names.begin(), names.end()); twin != names.end())
        return fail("the element \"" + std::string(*twin) + "\" appears twice");
    return true;
}

const char* TypeName(unsigned char type) {
    switch (type) {
        case kInt32:
            return "int32";
        case kBool:
            return "boolean";
        case kDocument:
            return "document";
        default:
            return "another type";
    }
}

// Reads the typed values of one validated document.
class DocumentReader {
public:
    DocumentReader(std::string_view bytes, std::size_t pos, std::string* error)
        : data_(reinterpret_cast<const unsigned char*>(bytes.data())), size_(bytes.size()), error_(error) {
        ReadDocument(data_, size_, pos, 0, &elements_, nullptr);
    }
    const std::vector<Element>& Elements() const { return elements_; }

    // False (the document is damaged) when the element has another type.
    bool Check(const Element& e, unsigned char type, const std::string& where) {
        if (e.type == type && (type != kBool || data_[e.value] <= 1)) return true;
        if (error_)
            *error_ = "the element \"" + where + std::string(e.name) + "\" is not a " + TypeName(type) +
                      (e.type == type ? " (a boolean byte other than 0 or 1)" : "");
        return false;
    }
    std::int32_t Int(const Element& e) const { return ReadInt32(data_ + e.value); }
    bool Bool(const Element& e) const { return data_[e.value] == 1; }

private:
    const unsigned char* data_;
    std::size_t size_;
    std::string* error_;
    std::vector<Element> elements_;
};

bool Damaged(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// The counters and flags of the achievements document, by name.
struct AchievementField {
    const char* name;
    std::int32_t AchievementData::*count;
    bool AchievementData::*flag;
};
constexpr AchievementField kAchievementFields[] = {
    {"numberOfDeaths", &AchievementData::numberOfDeaths, nullptr},
    {"numberOfBounces", &AchievementData::numberOfBounces, nullptr},
    {"numberOfImpulses", &AchievementData::numberOfImpulses, nullptr},
    {"numberPushSpeedPad", &AchievementData::numberPushSpeedPad, nullptr},
    {"numberPushBlackHole", &AchievementData::numberPushBlackHole, nullptr},
    {"numberColorShifts", &AchievementData::numberColorShifts, nullptr},
    {"numberOfFirstTryClears", &AchievementData::numberOfFirstTryClears, nullptr},
    {"completedPulsating", nullptr, &AchievementData::completedPulsating},
    {"completedAccelerating", nullptr, &AchievementData::completedAccelerating},
    {"completedShifting", nullptr, &AchievementData::completedShifting},
    {"completedCollapsing", nullptr, &AchievementData::completedCollapsing},
    {"completedGame", nullptr, &AchievementData::completedGame},
};

// Only a save that reads back whole and valid ever becomes the backup.
engine::BackupRule SaveBackupRule() {
    return {SaveSystem::kMaxFileBytes, [](std::string_view bytes) {
                SaveData probe;
                return SaveSystem::Decode(bytes, probe, nullptr);
            }};
}
}  // namespace

bool SaveSystem::Validate(std::string_view bytes, std::string* error) {
    if (bytes.size() > kMaxFileBytes) {
        if (error) *error = "file larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return false;
    }
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!ReadDocument(data, bytes.size(), 0, 0, nullptr, error)) return false;
    if (static_cast<std::size_t>(ReadInt32(data)) != bytes.size()) {
        if (error) *error = "bytes after the document";
        return false;
    }
    return true;
}

bool SaveSystem::Decode(std::string_view bytes, SaveData& out, std::string* error) {
    if (!Validate(bytes, error)) return false;
    SaveData read = out;
    DocumentReader root(bytes, 0, error);
    bool sawLevel = false;
    for (const Element& e : root.Elements()) {
        if (e.name == "currentLevel") {
            if (!root.Check(e, kInt32, "")) return false;
            read.currentLevel = root.Int(e);
            sawLevel = true;
        } else if (e.name == "playerHasReviewed" || e.name == "personalizedAds") {
            if (!root.Check(e, kBool, "")) return false;
            (e.name == "playerHasReviewed" ? read.playerHasReviewed : read.personalizedAds) = root.Bool(e);
        } else if (e.name == "achievements") {
            if (!root.Check(e, kDocument, "")) return false;
            DocumentReader doc(bytes, e.value, error);
            for (const Element& a : doc.Elements()) {
                // A counter this build does not know comes from a newer one.
                for (const AchievementField& f : kAchievementFields) {
                    if (a.name != f.name) continue;
                    if (!doc.Check(a, f.count ? kInt32 : kBool, "achievements/")) return false;
                    if (f.count)
                        read.achievements.*f.count = doc.Int(a);
                    else
                        read.achievements.*f.flag = doc.Bool(a);
                }
            }
        } else if (e.name == "levelsCleared") {
            if (!root.Check(e, kDocument, "")) return false;
            DocumentReader packs(bytes, e.value, error);
            for (const Element& pack : packs.Elements()) {
                const std::optional<PackName> name = PackNameFromString(pack.name);
                if (!name)
                    return Damaged(error, "levelsCleared names an unknown pack \"" + std::string(pack.name) + "\"");
                if (!packs.Check(pack, kDocument, "levelsCleared/")) return false;
                DocumentReader levels(bytes, pack.value, error);
                std::map<std::string, bool>& cleared = read.levelsCleared[*name];
                cleared.clear();
                for (const Element& level : levels.Elements()) {
                    if (!levels.Check(level, kBool, "levelsCleared/" + std::string(pack.name) + "/")) return false;
                    cleared[std::string(level.name)] = levels.Bool(level);
                }
            }
        } else {
            return Damaged(error, "the element \"" + std::string(e.name) + "\" is not one a save file holds");
        }
    }
    if (!sawLevel) return Damaged(error, "the required element \"currentLevel\" is missing");
    out = std::move(read);
    return true;
}

std::string SaveSystem::Unwritable(const SaveData& data) {
    for (const auto& [pack, levels] : data.levelsCleared)
        for (const auto& [path, done] : levels)
            if (!engine::IsValidUtf8(path) || path.find('\0') != std::string::npos)
                return "a cleared level's name is not UTF-8 text";
    return {};
}

bool SaveSystem::SaveGame(const SaveData& data) {
    // What the next start would refuse to read is not written: the progress
    // stays in memory and the file on the disk stays as it was.
    if (std::string why = Unwritable(data); !why.empty()) {
        Log::EngineError("Error: Could not save the game: " + why);
        return false;
    }
    const std::string bytes = Encode(data);
    if (bytes.size() > kMaxFileBytes) {
        Log::EngineError("Error: Could not save the game: the state takes " + std::to_string(bytes.size()) +
                         " bytes, more than the limit of " + std::to_string(kMaxFileBytes));
        return false;
    }
    engine::FileResult r = engine::AtomicFile::Write(SavePath(), bytes, SaveBackupRule());
    if (!r) {
        // The progress stays in memory; the next save point tries again.
        Log::EngineError("Error: Could not save the game: " + r.error);
        return false;
    }
    Log::Info("Game Saved");
    return true;
}

namespace {
// Decodes what was read; a damaged file is set aside (when asked) and
// reported in one line on the engine's channel.
bool TryLoad(const std::filesystem::path& path, const engine::FileRead& read, const SaveData& defaults, SaveData& out,
             bool moveAsideWhenBad) {
    if (read.status == engine::FileRead::Status::Missing) return false;
    std::string error = read.error;
    SaveData candidate = defaults;
    if (read.Ok() && SaveSystem::Decode(read.bytes, candidate, &error)) {
        out = std::move(candidate);
        return true;
    }
    std::string line = "Error: Save file " + path.string() + " is damaged (" + error + ")";
    if (moveAsideWhenBad) {
        std::filesystem::path moved;
        engine::FileResult r = engine::AtomicFile::MoveAside(path, &moved);
        line += r ? "; kept as " + moved.string() : "; it could not be kept aside: " + r.error;
    }
    Log::EngineError(line);
    return false;
}
}  // namespace

SaveData SaveSystem::LoadGame(std::int32_t firstLevelIndex) {
    SaveData defaults = DefaultSaveData(firstLevelIndex);  // not const: it is what a new game returns
    const std::filesystem::path path = SavePath();
    // Missing means no name at all: a link to nothing or a loop of links is
    // a damaged save, never a new game whose first save buries the backup.
    const engine::FileRead read = engine::AtomicFile::Read(path, kMaxFileBytes);
    if (read.status == engine::FileRead::Status::Missing) {
        Log::Info("No Save data creating new save!");
        return defaults;
    }
    Log::Info("Save data found and Loaded.");
    SaveData data = defaults;
    if (TryLoad(path, read, defaults, data, true)) return data;
    // The backup is only for a file that is there but damaged: a missing
    // file is a new game (and a deleted game removed its backup too).
    const std::filesystem::path bak = engine::AtomicFile::BackupPath(path);
    if (TryLoad(bak, engine::AtomicFile::Read(bak, kMaxFileBytes), defaults, data, false)) {
        Log::EngineWarning("Loaded the previous save from its backup");
        // Put it back as the save file at once: a missing file would mean a
        // new game at the next start. The backup stays as it is, since the
        // damaged file (if it could not be set aside) never passes the check.
        engine::FileResult r = engine::AtomicFile::Write(path, Encode(data), SaveBackupRule());
        if (!r) Log::EngineError("Error: Could not restore the save file from its backup: " + r.error);
        return data;
    }
    return defaults;
}

void SaveSystem::DeleteGameData() {
    const std::filesystem::path path = SavePath();
    // State already in memory is not touched, so a later SaveGame writes a file again.
    engine::AtomicFile::Remove(path);
    engine::AtomicFile::Remove(engine::AtomicFile::BackupPath(path));
}

}  // namespace Tolvane::Utils
