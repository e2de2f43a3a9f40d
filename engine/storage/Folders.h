#pragma once
// Folders: where the game keeps its files on this machine.
//
// Data (save file, achievements): $XDG_DATA_HOME/zarnel, default ~/.local/share/zarnel.
// Config (settings):              $XDG_CONFIG_HOME/zarnel, default ~/.config/zarnel.
// State (reminder schedule):      $XDG_STATE_HOME/zarnel, default ~/.local/state/zarnel.
// Cache (compiled GPU programs):  $XDG_CACHE_HOME/zarnel, default ~/.cache/zarnel;
//                                 anything in it may be deleted at any time.
// An XDG value that is not an absolute path is ignored, as the XDG base
// directory rules say. SetRoot (the --data-dir flag) moves all four under one
// folder: ROOT/data, ROOT/config, ROOT/state and ROOT/cache, so they never
// share file names.
//
// The getters only compute paths; folders are created when a file is first
// written into them (AtomicFile::Write calls MakeFolders). Main thread only.
#include <filesystem>
#include <string>

namespace engine {

class Folders {
public:
    static std::filesystem::path Data();
    static std::filesystem::path Config();
    static std::filesystem::path State();
    static std::filesystem::path Cache();

    // Puts every folder under `root` (made absolute now, so a later change of
    // working directory does not move the files). An empty path restores the
    // XDG folders.
    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();

    // mkdir -p with mode 0700 for every folder it creates (the player's
    // settings and progress are nobody else's business). False with a
    // message in `error` when a part cannot be created or is not a folder.
    static bool MakeFolders(const std::filesystem::path& dir, std::string& error);
};

}  // namespace engine
