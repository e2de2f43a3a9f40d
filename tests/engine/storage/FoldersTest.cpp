/*
 * Checks how Folders picks the data, config, state and cache folders from the environment or from
 * a root, and how MakeFolders builds a path on disk. The fixture records the variables in kVars
 * before a test and restores them afterwards, so a case may set or unset those freely. The root
 * given to SetRoot also outlives the call, but the fixture does not restore it: a test that sets
 * one clears it itself. Tests that need the disk take a temporary folder from Tmp(), made on first
 * use and removed in TearDown.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/storage/Folders.h"

namespace engine {
namespace {
namespace fs = std::filesystem;

// saved_[i] belongs to kVars[i], so SetUp and TearDown must walk this list in the same order. A
// test that changes another variable has to add it here, or the change leaks into later tests.
constexpr const char* kVars[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"};

// Every case changes the environment; the fixture puts it back.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* var : kVars) {
            const char* v = std::getenv(var);
            // nullopt keeps an unset variable apart from one set to the empty string. The value is
            // copied because a later setenv may invalidate the pointer from getenv.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        for (std::size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i])
                setenv(kVars[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kVars[i]);
        }
        if (!tmp_.empty()) fs::remove_all(tmp_);
    }
    // A null value unsets the variable, while "" sets it to empty; the case table needs both.
    static void Set(const char* var, const char* value) {
        if (value)
            setenv(var, value, 1);
        else
            unsetenv(var);
    }
    fs::path Tmp() {
        if (tmp_.empty()) {
            // mkdtemp writes the final name over the X's in place, so it needs a writable buffer.
            std::string t = (fs::temp_directory_path() / "zarnel-folders-XXXXXX").string();
            tmp_ = mkdtemp(t.data());
        }
        return tmp_;
    }

    std::vector<std::optional<std::string>> saved_;
    fs::path tmp_;
};

struct XdgCase {
    const char* name;
    const char* data;
    const char* config;
    const char* state;
    const char* cache;
    const char* wantData;
    const char* wantConfig;
    const char* wantState;
    const char* wantCache;
};

TEST_F(FoldersTest, XdgVariablesAreUsedOnlyWhenAbsolute) {
    // Each variable is judged alone: in the mixed row "/d" gives /d/zarnel while the relative
    // "conf" falls back to /home/p/.config/zarnel.
    const XdgCase cases[] = {
        {"absolute values", "/x/data", "/x/conf", "/x/state", "/x/cache", "/x/data/zarnel", "/x/conf/zarnel",
         "/x/state/zarnel", "/x/cache/zarnel"},
        {"unset", nullptr, nullptr, nullptr, nullptr, "/home/p/.local/share/zarnel", "/home/p/.config/zarnel",
         "/home/p/.local/state/zarnel", "/home/p/.cache/zarnel"},
        {"relative values are ignored", "data", "./conf", "state/", "cache", "/home/p/.local/share/zarnel",
         "/home/p/.config/zarnel", "/home/p/.local/state/zarnel", "/home/p/.cache/zarnel"},
        {"empty values are ignored", "", "", "", "", "/home/p/.local/share/zarnel", "/home/p/.config/zarnel",
         "/home/p/.local/state/zarnel", "/home/p/.cache/zarnel"},
        {"mixed", "/d", "conf", nullptr, "/c", "/d/zarnel", "/home/p/.config/zarnel", "/home/p/.local/state/zarnel",
         "/c/zarnel"},
    };
    setenv("HOME", "/home/p", 1);
    for (const XdgCase& c : cases) {
        SCOPED_TRACE(c.name);
        Set("XDG_DATA_HOME", c.data);
        Set("XDG_CONFIG_HOME", c.config);
        Set("XDG_STATE_HOME", c.state);
        Set("XDG_CACHE_HOME", c.cache);
        EXPECT_EQ(Folders::Data(), fs::path(c.wantData));
        EXPECT_EQ(Folders::Config(), fs::path(c.wantConfig));
        EXPECT_EQ(Folders::State(), fs::path(c.wantState));
        EXPECT_EQ(Folders::Cache(), fs::path(c.wantCache));
    }
}

TEST_F(FoldersTest, RootPutsTheFoldersApartUnderOneAbsoluteFolder) {
    // Set so that the root is seen to win over it, and to give a known answer once the root is
    // cleared.
    setenv("XDG_DATA_HOME", "/x/data", 1);
    const fs::path cwd = fs::current_path();
    Folders::SetRoot("some/dir");
    EXPECT_EQ(Folders::Data(), cwd / "some/dir/data");
    EXPECT_EQ(Folders::Config(), cwd / "some/dir/config");
    EXPECT_EQ(Folders::State(), cwd / "some/dir/state");
    EXPECT_EQ(Folders::Cache(), cwd / "some/dir/cache");
    Folders::SetRoot({});
    EXPECT_EQ(Folders::Data(), fs::path("/x/data/zarnel"));
}

TEST_F(FoldersTest, MakeFoldersCreatesEveryMissingLevelPrivate) {
    const fs::path deep = Tmp() / "a" / "b" / "c";
    std::string error;
    ASSERT_TRUE(Folders::MakeFolders(deep, error)) << error;
    // Every level is checked, since a plain mkdir with mode 0777 under a umask of 022 would leave
    // 0755 on the parents.
    for (const fs::path& p : {Tmp() / "a", Tmp() / "a" / "b", deep}) {
        struct stat st {};
        ASSERT_EQ(stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << p;
    }
    EXPECT_TRUE(Folders::MakeFolders(deep, error)) << "an existing folder is fine";
}

TEST_F(FoldersTest, MakeFoldersRefusesAFileInThePath) {
    const fs::path file = Tmp() / "plain";
    std::ofstream(file) << "x";
    std::string error;
    EXPECT_FALSE(Folders::MakeFolders(file / "below", error));
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
