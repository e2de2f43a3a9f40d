// Fuzzes the settings file as the game reads it at start: the store's own
// parser, then every BetterPrefs decoder over every value it kept. Whatever
// loads must save and load again to the same values, bit for bit.
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/BetterPrefs.h"

namespace fs = std::filesystem;
using engine::SettingsStore;
using Tolvane::Utils::BetterPrefs;

namespace {
struct Value {
    std::string key, kind;
    std::int32_t i = 0;
    std::uint32_t floatBits = 0;
    std::string s;
    bool operator==(const Value&) const = default;
};

Value ReadBack(const std::string& key, const std::string& kind) {
    SettingsStore& store = SettingsStore::Get();
    Value v;
    v.key = key;
    v.kind = kind;
    if (kind == "int") v.i = store.GetInt(key, -7);
    if (kind == "float") v.floatBits = std::bit_cast<std::uint32_t>(store.GetFloat(key, -7.f));
    if (kind == "string") v.s = store.GetString(key, "?");
    return v;
}

void DecodeEveryWay(const std::string& key) {
    BetterPrefs::GetBool(key);
    BetterPrefs::GetBool(key, true);
    BetterPrefs::GetLong(key);
    BetterPrefs::GetColor(key);
    BetterPrefs::GetVector2(key);
    BetterPrefs::GetVector3(key);
    BetterPrefs::GetQuaternion(key);
    BetterPrefs::GetIntArray(key);
    BetterPrefs::GetFloatArray(key);
    BetterPrefs::GetVector2Array(key);
    BetterPrefs::GetVector3Array(key);
    BetterPrefs::GetQuaternionArray(key);
    BetterPrefs::GetColorArray(key);
    BetterPrefs::GetBoolArray(key);
    BetterPrefs::GetStringArray(key);
    BetterPrefs::GetBytes(key);
    BetterPrefs::GetObject<std::vector<int>>(key);
    BetterPrefs::ShowArrayType(key);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::Log::SetEcho(false);
        // Every save syncs: in memory, a sync costs nothing.
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string t = (base / "zarnel-fuzz-settings-XXXXXX").string();
        return fs::path(::mkdtemp(t.data()));
    }();
    engine::Log::ClearBuffer();
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ofstream(dir / SettingsStore::kFileName, std::ios::binary) << text;

    SettingsStore& store = SettingsStore::Get();
    store.Reset();
    store.Open(dir);
    const bool loaded = !fs::exists(dir / "settings.json.corrupt");
    std::vector<Value> before;
    if (loaded) {
        const nlohmann::json doc = engine::JsonText::Parse<nlohmann::json>(text, nullptr);
        if (doc.is_discarded()) std::abort();  // the store loaded what the parser refuses
        for (const auto& [key, entry] : doc["values"].items()) {
            if (!store.HasKey(key)) std::abort();
            before.push_back(ReadBack(key, entry.begin().key()));
            DecodeEveryWay(key);
        }
    }
    if (!store.Save() && loaded) std::abort();  // what was read must be writable
    store.Reset();
    store.Open(dir);
    if (loaded) {
        if (fs::exists(dir / "settings.json.corrupt")) std::abort();  // we wrote what we refuse
        for (const Value& v : before)
            if (!(ReadBack(v.key, v.kind) == v)) std::abort();
    }
    store.Reset();
    return 0;
}
