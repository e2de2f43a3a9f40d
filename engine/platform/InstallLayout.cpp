#include "engine/platform/InstallLayout.h"

#include <system_error>

namespace engine {

std::filesystem::path InstallLayout::ExecutableDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

namespace {
std::filesystem::path FindDataDir() {
    const std::filesystem::path bin = InstallLayout::ExecutableDir();
    if (bin.empty()) return {};
    std::filesystem::path data = bin.parent_path() / "share" / "zarnel";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(data / "content" / "scenes" / "build.json", ec)) return {};
    return data;
}
}  // namespace

// Looked up once: every content path resolves through it, and the binary
// does not move while it runs.
std::filesystem::path InstallLayout::DataDir() {
    static const std::filesystem::path data = FindDataDir();
    return data;
}

}  // namespace engine
