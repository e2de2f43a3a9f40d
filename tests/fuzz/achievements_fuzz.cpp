// Fuzzes the desktop's achievements file as the game reads it at start: the
// bytes through AchievementStore::Parse, and the same bytes as the file in a
// data folder through AchievementStore::Load (a damaged file is set aside,
// never rewritten), with the depth limit of every JSON file. What loads must save and load again to the same values,
// and what the writer makes must be plain JSON a standard reader accepts.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/AchievementStore.h"

namespace fs = std::filesystem;
using engine::AchievementStore;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::Log::SetEcho(false);
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string t = (base / "zarnel-fuzz-achievements-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        return fs::path(t);
    }();
    engine::Log::ClearBuffer();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    AchievementStore::Progress first;
    const bool parsed = AchievementStore::Parse(bytes, first).empty();
    if (parsed && !engine::JsonText::DepthProblem(bytes).empty()) std::abort();  // past the one depth limit

    // The file as the game finds it: loaded, or set aside with nothing kept.
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / AchievementStore::kFileName;
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const AchievementStore::Progress loaded = AchievementStore::Load(file);
    if (loaded != first) std::abort();  // the file's reader and the bytes' reader disagree
    if (parsed == fs::exists(dir / "achievements.json.corrupt")) std::abort();
    if (!parsed) return 0;

    const std::string saved = AchievementStore::Serialize(first);
    if (saved.size() > AchievementStore::kMaxFileBytes) std::abort();  // written, then refused
    if (nlohmann::json::parse(saved, nullptr, false).is_discarded()) std::abort();
    AchievementStore::Progress second;
    if (!AchievementStore::Parse(saved, second).empty() || second != first) std::abort();
    return 0;
}
