#pragma once
// A data folder of the case's own, so the save file and settings one case
// writes are never read by the next (nor by the player's game): the folder
// roots and the settings store point into it while it exists, and it is
// deleted with the helper. A fixture member: the store and folders belong to
// the session, which outlives the fixture, but nothing writes to them once
// the fixture's TearDown has ended the objects.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"

namespace enginetest {

class TempDataFolder {
public:
    explicit TempDataFolder(const std::string& prefix)
        : dir_(std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir_);
        engine::Folders::SetRoot(dir_);
        engine::SettingsStore::Get().Open(config());
    }
    ~TempDataFolder() { std::filesystem::remove_all(dir_); }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return dir_; }
    std::filesystem::path config() const { return dir_ / "config"; }

private:
    std::filesystem::path dir_;
};

}  // namespace enginetest
