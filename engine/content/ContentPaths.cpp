/*
 * Turns content path strings into disk paths and checks their form. Resolve joins a path to
 * Root(), which is worked out anew on each call, so SetRoot takes effect from the next lookup.
 * IsCanonical reads only the string, never the root or the disk.
 */
#include "engine/content/ContentPaths.h"

#include <cstdlib>

#include "engine/core/SessionState.h"
#include "engine/platform/InstallLayout.h"

namespace engine {
namespace {
struct ContentRoot {
    std::string root;
};
// Root reads and SetRoot writes through this reference; empty means no override.
std::string& OverrideRoot() { return SessionState::Current().Get<ContentRoot>().root; }
}  // namespace

std::filesystem::path ContentPaths::Root() {
    if (!OverrideRoot().empty()) return OverrideRoot();
    // A variable set to an empty string counts as unset.
    if (const char* env = std::getenv("ZARNEL_CONTENT_ROOT"); env && *env) return env;
    if (std::filesystem::path installed = InstallLayout::DataDir(); !installed.empty()) return installed;
#ifdef ZARNEL_SOURCE_DIR
    return ZARNEL_SOURCE_DIR;
#else
    return std::filesystem::current_path();
#endif
}

void ContentPaths::SetRoot(std::string root) { OverrideRoot() = std::move(root); }

bool ContentPaths::IsCanonical(std::string_view path, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("the path is empty");
    if (path.front() == '/') return fail("content paths are relative to the content root, not absolute");
    for (char c : path) {
        if (c == '\\') return fail("content paths use '/' as the separator");
        // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
        // be refused here.
        if (c == '\0' || static_cast<unsigned char>(c) < 0x20) return fail("the path holds a control character");
    }
    std::size_t start = 0;
    // `<=` lets a trailing '/' yield its empty last segment: "a/" comes round with start = 2 =
    // size and fails.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view segment = path.substr(start, end - start);
        if (segment.empty()) return fail("the path has an empty segment (\"//\" or a trailing '/')");
        if (segment == "." || segment == "..") return fail("the path may not hold \".\" or \"..\" segments");
        start = end + 1;
    }
    return true;
}

// operator/ drops the root when `path` is absolute.
std::filesystem::path ContentPaths::Resolve(std::string_view path) { return Root() / std::filesystem::path(path); }

}  // namespace engine
