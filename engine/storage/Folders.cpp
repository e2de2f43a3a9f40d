#include "engine/storage/Folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/core/SessionState.h"

namespace engine {
namespace fs = std::filesystem;

namespace {
struct FoldersRoot {
    fs::path root;
};
fs::path& RootPath() { return SessionState::Current().Get<FoldersRoot>().root; }

// An unset, empty or relative variable counts as not set.
fs::path AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return fs::path(value);
}

fs::path Home() {
    fs::path home = AbsoluteEnv("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/') return pw->pw_dir;
    // No home at all: an empty path makes every write fail with a clear
    // message instead of scattering files into the working directory.
    return {};
}

fs::path Resolve(const char* xdgName, const char* homeRelative, const char* rootSub) {
    if (!RootPath().empty()) return RootPath() / rootSub;
    fs::path base = AbsoluteEnv(xdgName);
    if (base.empty()) {
        fs::path home = Home();
        if (home.empty()) return {};
        base = home / homeRelative;
    }
    return base / "zarnel";
}
}  // namespace

fs::path Folders::Data() { return Resolve("XDG_DATA_HOME", ".local/share", "data"); }
fs::path Folders::Config() { return Resolve("XDG_CONFIG_HOME", ".config", "config"); }
fs::path Folders::State() { return Resolve("XDG_STATE_HOME", ".local/state", "state"); }
fs::path Folders::Cache() { return Resolve("XDG_CACHE_HOME", ".cache", "cache"); }

void Folders::SetRoot(const fs::path& root) {
    std::error_code ec;
    RootPath() = root.empty() ? fs::path() : fs::absolute(root, ec).lexically_normal();
}

const fs::path& Folders::Root() { return RootPath(); }

bool Folders::MakeFolders(const fs::path& dir, std::string& error) {
    if (dir.empty()) {
        error = "no folder to create (no home folder found)";
        return false;
    }
    // Walk down from the top so every missing level gets 0700, which
    // std::filesystem::create_directories cannot promise.
    fs::path partial;
    for (const fs::path& part : dir.lexically_normal()) {
        partial /= part;
        if (part.empty() || part == "/") continue;
        if (mkdir(partial.c_str(), 0700) == 0 || errno == EEXIST) {
            struct stat st {};
            if (stat(partial.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
            error = partial.string() + " exists and is not a folder";
            return false;
        }
        error = "cannot create " + partial.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
