#pragma once
// SettingsStore: the engine's key-value store of 32-bit integers, 32-bit
// floats and UTF-8 strings, kept across runs (volumes, switches, the last
// background).
//
// One instance per session (SettingsStore::Get()). The app opens it on the
// config folder (Folders::Config()); tests open a temporary folder.
// Until Open, values live in memory only and a save reports that.
//
// File: "<folder>/settings.json", readable JSON in which every entry names
// its kind ({"int": 3}, {"float": 0.5}, {"string": "..."}), so an int stays
// an int and a float a float; floats read back bit for bit, including -0,
// infinities and NaN. Writes go through AtomicFile, so the previous good file
// is always kept as settings.json.bak.
//
// When it is written: changes only mark the store dirty. The frame loop
// calls Flush() at the end of every frame, and so do application pause and
// quit; Flush writes when something changed. Save() writes at once.
//
// A damaged file (not JSON, wrong shape, larger than kMaxFileBytes) is
// reported in the engine's voice and renamed to "settings.json.corrupt"
// (never overwriting an earlier one); the store then loads the backup, or
// starts empty. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class SettingsStore {
public:
    static constexpr std::string_view kFileName = "settings.json";
    // A settings file is a few kilobytes; anything near this is not ours.
    static constexpr std::size_t kMaxFileBytes = 4u << 20;

    static SettingsStore& Get();

    // Loads "<folder>/settings.json". Unsaved changes of a folder opened
    // before are saved there first.
    void Open(const std::filesystem::path& folder);
    // Forgets every value and the folder without saving (Open starts with
    // it; tests use it to play a relaunch that reads the file afresh).
    void Reset();
    bool IsOpen() const { return !file_.empty(); }
    const std::filesystem::path& FilePath() const { return file_; }

    // Keys and strings must be valid UTF-8; anything else is refused with an
    // engine error and the key keeps its previous value.
    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    // A key that is absent or holds another kind reads as the default.
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    // Deletes every key and, at once, the file and its backup: after a
    // "clear all" no old value may come back from the .bak.
    void DeleteAll();

    // Writes now. False when the write failed or no folder is open (logged).
    bool Save();
    bool IsDirty() const { return dirty_; }
    // End of frame, pause, quit: writes only when something changed.
    void Flush() {
        if (dirty_) Save();
    }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    using Values = std::map<std::string, Value, std::less<>>;
    enum class LoadResult { Loaded, Missing, Damaged };

    // Fills `out` from a settings document; returns what is wrong with it,
    // or an empty text.
    static std::string Parse(std::string_view bytes, Values& out);

    void Set(std::string_view key, Value value);
    const Value* Find(std::string_view key) const;
    LoadResult Load(const std::filesystem::path& path);
    void ReportSaveError(const std::string& error);

    Values values_;
    std::filesystem::path file_;
    bool dirty_ = false;
    // Set when a damaged file could not be moved aside: a save would bury
    // the good backup under the damaged bytes, so none is made this run.
    bool saveBlocked_ = false;
    std::string lastSaveError_;
};

}  // namespace engine
