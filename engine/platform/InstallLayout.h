#pragma once
// InstallLayout: where an installed game keeps its files, found from the
// running binary rather than from the build.
//
// An install puts the binary in <prefix>/bin and its data beside it under
// <prefix>/share/zarnel: the authored content (content/...) and what the
// build generated (generated/sounds, generated/icons). Any prefix works, and
// a tree moved elsewhere as a whole keeps working, because nothing here is
// an absolute path fixed at build time. A binary run from its build tree has
// no such folder next to it and DataDir() is empty: the build's own folders
// apply then.
#include <filesystem>

namespace engine {

class InstallLayout {
public:
    // The folder of the running executable (/proc/self/exe); empty when it
    // cannot be read.
    static std::filesystem::path ExecutableDir();
    // <executable>/../share/zarnel when it holds content/scenes/build.json,
    // otherwise empty.
    static std::filesystem::path DataDir();
};

}  // namespace engine
