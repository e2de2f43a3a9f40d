// Fuzzes an animator controller file (states, clips, curves, transitions,
// triggers) through the asset cache, as an Animator's field loads it.
#include <cstdint>

#include "engine/anim/AnimatorController.h"
#include "engine/content/Fields.h"
#include "engine/content/LoadContext.h"
#include "tests/fuzz/ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarnel_fuzz::WithInput(data, size, [](const std::string& path) {
        engine::LoadContext ctx;
        ctx.file = path;
        zarnel_fuzz::ExpectLoadsOrLocated(
            [&] { return engine::AssetCache::Load<engine::AnimatorController>(path, ctx); });
    });
    return 0;
}
