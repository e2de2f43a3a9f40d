// The shipped game from the outside: `zarnel` places the game's persistent
// prefab before its first scene, whatever scene it starts in, and its exit
// line tells the current level and where the save file lives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/content/Prefab.h"
#include "engine/content/SceneManager.h"

// Runs the built `zarnel` program as a child process in a private temporary folder and checks the
// JSON object on its last line of output. Run prepares the arguments and environment, waits for
// the child, then hands back the parsed line and the exit status. The last test starts no process:
// it loads the shipped build list and prefab directly in the test's own process.
extern char** environ;

namespace {
namespace fs = std::filesystem;

class GameExitLine : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = fs::path(ZARNEL_BINARY_DIR) / "zarnel";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built; build every target before the tests";
        std::string pattern = (fs::temp_directory_path() / "zarnel-exitline-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so it needs a writable buffer, and dir_
        // can be taken from it only afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The last line of stdout of `zarnel args…`, parsed; the exit status in `status`.
    nlohmann::json Run(std::vector<std::string> args, int& status) {
        args.insert(args.begin(), binary_.string());
        // The pointers lead into the strings of `args`, which must not change from here until the
        // child is started. The list ends with a null pointer, as posix_spawn expects.
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0",
                                        "DISPLAY=", "WAYLAND_DISPLAY="};
        // Inherited variables are passed on except the four set above, so the child sees each of
        // those once, with the test's value.
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string name = kv.substr(0, kv.find('='));
            if (name != "ALSOFT_DRIVERS" && name != "ASAN_OPTIONS" && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
                env.push_back(kv);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = (dir_ / "stdout").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // Output goes to a file rather than a pipe, so the parent can wait for the exit before
        // reading and the child can't block on a full pipe.
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // The status stays -1 when the child can't be started, and becomes -1 again when a signal
        // ended it, so 0 means only a normal, successful exit.
        status = -1;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
            int raw = 0;
            waitpid(pid, &raw, 0);
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        std::ifstream in(out);
        std::string last;
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) last = l;
        // With exceptions turned off, text that is not JSON, or no output at all, gives a
        // discarded value; callers check is_object() before using fields.
        return nlohmann::json::parse(last, nullptr, false);
    }

    fs::path binary_, dir_;
};

TEST_F(GameExitLine, AHeadlessRunReportsTheCurrentLevelAndTheSaveFile) {
    int status = 0;
    const nlohmann::json line = Run({"--headless", "--frames", "5", "--scene", "content/scenes/MainMenu.json",
                                     "--data-dir", (dir_ / "data").string()},
                                    status);
    EXPECT_EQ(status, 0);
    ASSERT_TRUE(line.is_object()) << line;
    // A number, not null: the game controller of the persistent prefab ran.
    ASSERT_TRUE(line.contains("currentLevel")) << line;
    EXPECT_EQ(line["currentLevel"], 2) << "a new game starts at the first level, PULSATING 1 at build index 2";
    ASSERT_TRUE(line["saveFile"].is_string()) << line;
    const fs::path save = line["saveFile"].get<std::string>();
    EXPECT_EQ(save.filename(), "ZarnelSave.dat");
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(save.string().rfind((dir_ / "data").string(), 0), 0u) << save << " lies under --data-dir";
}

TEST_F(GameExitLine, TheShippedBuildListNamesTheGamesPrefabAndItReadsClean) {
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadBuildList(engine::SceneManager::kBuildListPath, &error)) << error;
    // The whole list is compared, so a second persistent prefab would fail here as well as a
    // missing one.
    ASSERT_EQ(engine::SceneManager::PersistentPrefabs(), std::vector<std::string>{"content/prefabs/Game.json"});
    std::vector<std::string> errors;
    EXPECT_NE(engine::Prefab::Read("content/prefabs/Game.json", errors), nullptr) << ::testing::PrintToString(errors);
}

}  // namespace
