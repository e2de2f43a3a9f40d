#pragma once
// SaveSystem: the game state in "ZarnelSave.dat" in the data folder, one BSON
// document (int32, boolean and embedded-document elements; see SaveData for
// the order).
//
// A save goes through the atomic write (temporary file, flush, rename; the
// previous good file stays as ZarnelSave.dat.bak), so a crash mid-save never
// costs the player their progress. A file that exists but cannot be read is
// moved aside as ZarnelSave.dat.corrupt and the backup is tried, then a new
// state: the game always starts.
#include <filesystem>
#include <string>
#include <string_view>

#include "game/core/SaveData.h"

namespace Tolvane::Utils {

class SaveSystem {
public:
    static constexpr const char* kFileName = "ZarnelSave.dat";
    // Far above any real save (a few KiB with every level cleared).
    static constexpr std::size_t kMaxFileBytes = 256 * 1024;
    // Our documents nest three deep; anything deeper is not ours.
    static constexpr int kMaxDepth = 8;

    static std::filesystem::path SavePath();

    // Writes the state; false (and an error on the log) when it could not be
    // written, in which case the old file is untouched.
    static bool SaveGame(const SaveData& data);
    // The stored state; DefaultSaveData(firstLevelIndex) when there is none
    // (or none readable), and the defaults of elements the file lacks.
    static SaveData LoadGame(std::int32_t firstLevelIndex);
    static void DeleteGameData();

    // The document, element names and order as the file holds them.
    static std::string Encode(const SaveData& data);
    // Fills `out` (already holding defaults) from a document; false with a
    // reason when the bytes are not a readable document. Elements of a wrong
    // type or an unknown pack are skipped with a log line.
    static bool Decode(std::string_view bytes, SaveData& out, std::string* error);
    // Structure check before decoding: lengths consistent, known element
    // types, nesting at most kMaxDepth.
    static bool Validate(std::string_view bytes, std::string* error);
};

}  // namespace Tolvane::Utils
