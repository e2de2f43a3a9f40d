// The `zarnel` exit line tells what one run did: `won` (levels won),
// `deaths` and `flings`, counted from when the game state was loaded, not
// the save file's lifetime totals. Played through the built binary from a
// content root whose build list is the solver fixtures' (every other content
// folder linked to the repository's), with a replay that flings the ball
// into the top wall, waits for it to come back, then flings it into the goal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

extern char** environ;

namespace solver_test {
namespace {

namespace fs = std::filesystem;

const fs::path kSource = ZARNEL_SOURCE_DIR;
const std::string kReplay = "tests/content/fixtures/solver/DirectAfterADeath.replay.json";

class ExitLineRunCounts : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = fs::path(ZARNEL_BINARY_DIR) / "zarnel";
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built; build every target before the tests";
        std::string pattern = (fs::temp_directory_path() / "zarnel-runcounts-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "content" / "scenes");
        for (const fs::directory_entry& e : fs::directory_iterator(kSource / "content"))
            if (e.path().filename() != "scenes")
                fs::create_directory_symlink(e.path(), root_ / "content" / e.path().filename());
        fs::create_directory_symlink(kSource / "tests", root_ / "tests");
        fs::copy_file(kSource / "tests/content/fixtures/solver/build.json", root_ / "content/scenes/build.json");
    }
    void TearDown() override { fs::remove_all(root_); }

    // The exit line of `zarnel --headless --replay … [--frames N]` over the fixtures' content root.
    nlohmann::json Run(std::vector<std::string> extra) {
        std::vector<std::string> args = {binary_.string(), "--headless",
                                         "--replay",       (kSource / kReplay).string(),
                                         "--data-dir",     (root_ / "data").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0",
                                        "ZARNEL_CONTENT_ROOT=" + root_.string()};
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            const std::string name = kv.substr(0, kv.find('='));
            if (name != "ALSOFT_DRIVERS" && name != "ASAN_OPTIONS" && name != "ZARNEL_CONTENT_ROOT") env.push_back(kv);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string out = (root_ / "stdout").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int status = -1;
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
            int raw = 0;
            waitpid(pid, &raw, 0);
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        EXPECT_EQ(status, 0);
        std::ifstream in(out);
        std::string last;
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) last = l;
        return nlohmann::json::parse(last, nullptr, false);
    }

    fs::path binary_, root_;
};

TEST_F(ExitLineRunCounts, CountWinsDeathsAndFlingsOfThisRunOnly) {
    struct Case {
        const char* when;
        std::vector<std::string> frames;
        int won, deaths, flings;
    };
    const Case cases[] = {
        // Frame 150: the ball died on the top wall and is back, the second fling not made yet.
        {"stopped before the winning fling", {"--frames", "150"}, 0, 1, 1},
        {"the whole replay", {}, 1, 1, 2},
        // The save file now holds the first two runs' counters; a run counts its own.
        {"the same replay again over the same save file", {}, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        const nlohmann::json line = Run(c.frames);
        ASSERT_TRUE(line.is_object()) << line;
        EXPECT_EQ(line["won"], c.won) << line;
        EXPECT_EQ(line["deaths"], c.deaths) << line;
        EXPECT_EQ(line["flings"], c.flings) << line;
    }
}

}  // namespace
}  // namespace solver_test
