// Fuzzes a settings asset file {"type": …, "fields": {…}} through the asset
// cache and the record registry, as a component's asset field loads it, for
// every record type the shipped content has such files of. The file is read
// as the type it names (a file naming none is read as each in turn).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioMixerGroup.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "game/core/BackgroundInfo.h"
#include "game/level/LevelBasicSettings.h"
#include "game/player/PlayerMovSettings.h"
#include "tests/fuzz/ContentFuzz.h"

namespace {
constexpr const char* kTypes[] = {"LevelBasicSettings", "BackgroundInfo", "PlayerMovSettings", "AudioMixerGroup"};

bool Names(std::string_view text, const char* typeName) {
    return text.find(std::string("\"") + typeName + "\"") != std::string_view::npos;
}

template <typename T>
void Load(std::string_view text, const char* typeName, bool anyNamed, const std::string& path) {
    if (anyNamed && !Names(text, typeName)) return;
    engine::LoadContext ctx;
    ctx.file = path;
    zarnel_fuzz::ExpectLoadsOrLocated([&] { return engine::AssetCache::Load<T>(path, ctx); });
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bool anyNamed = false;
    for (const char* type : kTypes) anyNamed = anyNamed || Names(text, type);
    zarnel_fuzz::WithInput(data, size, [text, anyNamed](const std::string& path) {
        Load<LevelBasicSettings>(text, kTypes[0], anyNamed, path);
        Load<BackgroundInfo>(text, kTypes[1], anyNamed, path);
        Load<PlayerMovSettings>(text, kTypes[2], anyNamed, path);
        Load<engine::AudioMixerGroup>(text, kTypes[3], anyNamed, path);
    });
    return 0;
}
