// Fuzzes the save-file decoder: it must never crash on any bytes, and what
// it accepts the writer must be willing to write (no name the reader would
// refuse, no file over the limit) and must survive a save and a load
// unchanged.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/Log.h"
#include "game/core/SaveSystem.h"

using Tolvane::Utils::DefaultSaveData;
using Tolvane::Utils::SaveData;
using Tolvane::Utils::SaveSystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    engine::Log::ClearBuffer();
    // A first level other than 0, so a document without currentLevel
    // round-trips through a default the decoder did not make up.
    SaveData first = DefaultSaveData(3);
    if (!SaveSystem::Decode(std::string_view(reinterpret_cast<const char*>(data), size), first, nullptr)) return 0;
    if (!SaveSystem::Unwritable(first).empty()) std::abort();
    const std::string saved = SaveSystem::Encode(first);
    if (saved.size() > SaveSystem::kMaxFileBytes) std::abort();
    SaveData second = DefaultSaveData(3);
    if (!SaveSystem::Decode(saved, second, nullptr) || !(second == first)) std::abort();
    return 0;
}
