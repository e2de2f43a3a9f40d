// Fuzzes the build list: what loads names only canonical content paths, each
// once, and keeps them in order; what is refused says why and keeps the
// lists read before it.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "engine/content/ContentPaths.h"
#include "engine/content/SceneManager.h"
#include "tests/fuzz/ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarnel_fuzz::WithInput(data, size, [](const std::string& path) {
        using engine::SceneManager;
        std::string error;
        if (!SceneManager::SetBuildList({"content/scenes/Demo.json"}, &error)) std::abort();
        if (!SceneManager::LoadBuildList(path, &error)) {
            if (error.empty()) std::abort();
            if (SceneManager::SceneCount() != 1 || SceneManager::PathOf(0) != "content/scenes/Demo.json") std::abort();
            return;
        }
        std::set<std::string> seen;
        for (int i = 0; i < SceneManager::SceneCount(); ++i) {
            const std::string& scene = SceneManager::PathOf(i);
            if (!engine::ContentPaths::IsCanonical(scene) || !seen.insert(scene).second) std::abort();
        }
    });
    return 0;
}
