#pragma once
// SaveSystem: the game state in "ZarnelSave.dat" in the data folder, one BSON
// document (int32, boolean and embedded-document elements; see SaveData for
// the order).
//
// A save goes through the atomic write (temporary file, flush, rename; the
// previous file stays as ZarnelSave.dat.bak when it reads back as a valid
// save), so a crash mid-save never costs the player their progress.
//
// A file that is there but is not a save this game wrote is damaged: bytes
// that are no BSON document, a name that is not UTF-8 or appears twice, an
// element of the wrong type, a top-level element or pack this game does not
// know, or a missing "currentLevel" (the one required element; see
// docs/storage.md). Nothing of it is half-trusted: it is moved aside as
// ZarnelSave.dat.corrupt (the newest few kept), one error line says so, and
// the backup is tried, then a new state: the game always starts.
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
    // written, in which case the old file is untouched. A state the reader
    // would refuse (larger than kMaxFileBytes, a level name that is not
    // UTF-8) is not written.
    static bool SaveGame(const SaveData& data);
    // The stored state; DefaultSaveData(firstLevelIndex) when there is none
    // (or none readable), and the defaults of elements the file lacks.
    static SaveData LoadGame(std::int32_t firstLevelIndex);
    static void DeleteGameData();

    // The document, element names and order as the file holds them.
    static std::string Encode(const SaveData& data);
    // Fills `out` (already holding defaults) from a document; false with a
    // reason, and `out` untouched, when the document is damaged (above).
    // Optional elements that are missing keep their defaults; elements of
    // the achievements document that this build does not know (a newer
    // build's counters) are skipped.
    static bool Decode(std::string_view bytes, SaveData& out, std::string* error);
    // Structure check before decoding: lengths consistent, known element
    // types, nesting at most kMaxDepth, names UTF-8 and unique.
    static bool Validate(std::string_view bytes, std::string* error);
    // Why the state cannot be written as a file the reader accepts, or "".
    static std::string Unwritable(const SaveData& data);
};

}  // namespace Tolvane::Utils
