#pragma once
// ContentPaths: where authored content files live on disk.
//
// Content is named everywhere by one canonical string, its path relative to
// the content root: "content/scenes/Demo.json", "content/prefabs/Goal.json".
// A canonical path is relative, uses '/' only, and has no empty, "." or ".."
// segments, so a path read from a scene can never leave the content root.
//
// The root is, in order of precedence: the value given to SetRoot, the
// environment variable ZARNEL_CONTENT_ROOT, an installed tree's data folder
// next to the binary (InstallLayout::DataDir), and the source tree the engine
// was built from (ZARNEL_SOURCE_DIR). Main thread only.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class ContentPaths {
public:
    static std::filesystem::path Root();
    // An empty root goes back to the environment / built-in default.
    static void SetRoot(std::string root);

    // True when `path` is a canonical content path; otherwise `why` (when
    // given) says what is wrong with it.
    static bool IsCanonical(std::string_view path, std::string* why = nullptr);

    // The file on disk for a canonical content path (not checked here: ask
    // IsCanonical first).
    static std::filesystem::path Resolve(std::string_view path);
};

}  // namespace engine
