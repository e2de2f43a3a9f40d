// Fuzzes a scene file as a load reads it: every object, prefab instance,
// component, field and reference, through the component registry, against
// the shipped prefabs and assets. A scene refused by the check must be
// refused by the parse too, and the reverse.
#include <cstdint>
#include <cstdlib>

#include "engine/content/SceneLoader.h"
#include "tests/fuzz/ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarnel_fuzz::WithInput(data, size, [](const std::string& path) {
        const std::vector<std::string> checked = engine::SceneLoader::Check(path);
        zarnel_fuzz::ExpectEachLocated(checked);
        std::vector<std::string> errors;
        const auto scene = engine::SceneLoader::ParseScene(path, errors);
        if (!scene != !errors.empty()) std::abort();  // a template or errors, never both or neither
        if (errors.empty() != checked.empty()) std::abort();
    });
    return 0;
}
