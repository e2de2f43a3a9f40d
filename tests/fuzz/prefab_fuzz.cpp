// Fuzzes a prefab file as a scene's instance of it reads it: one object (or
// a prefab instance) with its children, components and fields, through the
// component registry, against the shipped prefabs and assets.
#include <cstdint>
#include <cstdlib>

#include "engine/content/Prefab.h"
#include "tests/fuzz/ContentFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zarnel_fuzz::WithInput(data, size, [](const std::string& path) {
        std::vector<std::string> errors;
        const auto prefab = engine::Prefab::Read(path, errors);
        if (!prefab != !errors.empty()) std::abort();  // a prefab or errors, never both or neither
        zarnel_fuzz::ExpectEachLocated(errors);
    });
    return 0;
}
