#pragma once
// What the content fuzz targets share. Each input is written as one content
// file into a content root of the fuzzer's own, where the shipped content
// folders are linked in (so a scene's prefabs and assets resolve), and read
// in a fresh engine session, so no input sees what an earlier one cached.
// A refusal is the loader's content error with every message naming the
// file; any other exception, a crash or a sanitizer report is a fault.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentPaths.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"

namespace zarnel_fuzz {

// The content path every input is written to.
inline constexpr const char* kInputPath = "content/fuzz/Input.json";

inline const std::filesystem::path& ContentRoot() {
    namespace fs = std::filesystem;
    static const fs::path root = [] {
        engine::Log::SetEcho(false);
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string t = (base / "zarnel-fuzz-content-XXXXXX").string();
        if (!::mkdtemp(t.data())) std::abort();
        static const fs::path made(t);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(made, ignored);  // the links go, never what they point at
        });
        fs::create_directories(made / "content" / "fuzz");
        for (const auto& e : fs::directory_iterator(fs::path(ZARNEL_SOURCE_DIR) / "content"))
            if (e.is_directory()) fs::create_directory_symlink(e.path(), made / "content" / e.path().filename());
        return made;
    }();
    return root;
}

// Writes the input as kInputPath and runs read(kInputPath) in a fresh
// session whose content root holds it.
template <typename Read>
void WithInput(const std::uint8_t* data, std::size_t size, Read&& read) {
    const std::filesystem::path& root = ContentRoot();
    std::ofstream(root / kInputPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    engine::SessionState::Scope session;
    engine::ContentPaths::SetRoot(root.string());
#ifdef ZARNEL_FUZZ_GENERATED_DIR
    // The test build's generated sounds, which the shipped prefabs name.
    engine::AudioClip::SetGeneratedRoot(ZARNEL_FUZZ_GENERATED_DIR);
#endif
    read(std::string(kInputPath));
}

// Every message of a refusal starts with the content file it is about (the
// input, or a prefab or asset it names).
inline void ExpectEachLocated(const std::vector<std::string>& errors) {
    for (const std::string& e : errors)
        if (e.rfind("content/", 0) != 0) std::abort();
}

// An asset loader either loads or throws a located content error.
template <typename Load>
void ExpectLoadsOrLocated(Load&& load) {
    try {
        if (!load()) std::abort();  // a loader hands back an asset or throws
    } catch (const engine::ContentError& e) {
        ExpectEachLocated({e.what()});
    }
}

}  // namespace zarnel_fuzz
