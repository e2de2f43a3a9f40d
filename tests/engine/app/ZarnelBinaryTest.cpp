// The `zarnel` binary from the outside: flags, exit statuses, the exit
// line, replays through files, and the window on SDL's offscreen driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/Screenshot.h"
#include "engine/replay/Replay.h"
#include "engine/storage/InstanceLock.h"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace engine {
namespace {
namespace fs = std::filesystem;

struct Result {
    // Stays -1 when the child could not be started or was ended by a signal, so a crash is never
    // taken for an exit status, which lies between 0 and 255.
    int status = -1;
    std::string out, err;
    nlohmann::json Line() const {
        // The exit line is the last line of stdout.
        std::string last;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (!l.empty()) last = l;
        // With exceptions turned off, text that is not JSON, or no output at all, gives a
        // discarded value for which is_object() is false.
        return nlohmann::json::parse(last, nullptr, false);
    }
};

// Runs the built program as a child process, with a temporary folder for each test that holds its
// output and data and is removed at the end.
class ZarnelBinary : public ::testing::Test {
protected:
    void SetUp() override {
        binary_ = fs::path(ZARNEL_BINARY_DIR) / "zarnel";
        // A fatal failure in the set-up makes the test framework skip the test body, so nothing
        // tries to run a missing program.
        ASSERT_TRUE(fs::exists(binary_)) << binary_ << " is not built; build every target before the tests";
        std::string pattern = (fs::temp_directory_path() / "zarnel-binary-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X's in place, so it needs a writable buffer
        // and not a constant string.
        dir_ = mkdtemp(pattern.data());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs zarnel with `args`; `env` entries replace (or, as "NAME", remove) variables.
    Result Run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
        // Without a display unless a test asks for one; Mesa's drivers leak
        // at exit, which is not ours to fix.
        env.emplace("DISPLAY", "");
        // emplace does nothing when the key is already there, so a value passed in by a test wins
        // over these defaults.
        env.emplace("WAYLAND_DISPLAY", "");
        env.emplace("ASAN_OPTIONS", "detect_leaks=0");
        env.emplace("ALSOFT_DRIVERS", "null");
        // Folders of this test's own unless it names others: a run without
        // --data-dir takes the player's folders and their single-copy lock,
        // which a test running beside it in ctest -j would find busy.
        for (const char* var : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.emplace(var, (dir_ / "home" / var).string());
        std::vector<std::string> envStore;
        // Takes over only the inherited variables that env does not name; a replaced one would
        // otherwise appear twice and a removed one would get through.
        for (char** e = environ; *e; ++e) {
            const std::string kv = *e;
            if (!env.count(kv.substr(0, kv.find('=')))) envStore.push_back(kv);
        }
        // An empty value means the variable is left out altogether, not set to an empty text. That
        // is how DISPLAY vanishes by default.
        for (const auto& [k, v] : env)
            if (!v.empty()) envStore.push_back(k + "=" + v);
        args.insert(args.begin(), binary_.string());
        // The pointers lead into the strings of args and envStore, so neither vector may change
        // from here until the spawn. Both arrays must end with a null pointer.
        std::vector<char*> argv, envp;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);

        // Files rather than pipes: a child that prints a lot cannot block on a full pipe while
        // this process waits for it to end.
        const std::string outFile = (dir_ / "stdout").string(), errFile = (dir_ / "stderr").string();
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // The files are opened in the child as its descriptors 1 and 2. O_TRUNC matters when a
        // test calls Run more than once, as the names are the same and old output would otherwise
        // remain behind shorter new output.
        posix_spawn_file_actions_addopen(&fa, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Result r;
        // posix_spawn returns 0 on success and an error number otherwise; it takes argv[0] as a
        // path and does not search PATH.
        if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            // Blocks until the child has ended, so the output files are complete when they are
            // read below.
            waitpid(pid, &status, 0);
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&fa);
        r.out = Slurp(outFile);
        r.err = Slurp(errFile);
        return r;
    }
    // A file that cannot be opened gives an empty string, not an error.
    static std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }

    fs::path binary_, dir_;
};

TEST_F(ZarnelBinary, ABadCommandLinePrintsTheReasonAndTheUsageAndExitsTwo) {
    // One unknown flag, one value that is no number and one stray argument: all are refused before
    // a run begins.
    for (std::vector<std::string> args : {std::vector<std::string>{"--bogus"}, {"--frames", "zero"}, {"level1"}}) {
        Result r = Run(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("usage: zarnel"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << "no exit line for a run that never started";
    }
    EXPECT_NE(Run({"--bogus"}).err.find("unknown flag --bogus"), std::string::npos);
    // Help that was asked for is not an error, so it goes to stdout with status 0, where the
    // refusals above write to stderr.
    Result help = Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--replay FILE"), std::string::npos);
}

TEST_F(ZarnelBinary, AHeadlessRunEndsWithOneJsonLine) {
    Result r = Run({"--headless", "--frames", "30", "--seed", "9", "--data-dir", Path("data"), "--stats"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json line = r.Line();
    ASSERT_TRUE(line.is_object()) << r.out;
    EXPECT_EQ(line["frames"], 30);
    // A start without arguments opens the start-up scene (build index 0),
    // which goes on to the main menu (1) by itself.
    EXPECT_TRUE(line["buildIndex"] == 0 || line["buildIndex"] == 1) << line;
    // 30 frames at 60 a second, which a double holds exactly, so plain equality will do.
    EXPECT_EQ(line["seconds"], 0.5);
    EXPECT_EQ(line["seed"], 9);
    EXPECT_TRUE(line["stats"]["cpuFrameMs"].contains("p99"));
    EXPECT_NE(r.err.find("CPU frame time median"), std::string::npos);
}

// A second copy on the same folders says so and exits 1 without touching
// them (here the first copy's write in flight); once the first has ended it
// starts as ever.
TEST_F(ZarnelBinary, ASecondCopyOnTheSameFoldersSaysSoAndExitsOne) {
    std::unique_ptr<InstanceLock> first;
    std::string error;
    // The test process plays the first copy by holding the lock itself. The lock belongs to the
    // "data" folder inside the one given as --data-dir, hence the doubled name.
    ASSERT_EQ(InstanceLock::Acquire(dir_ / "data" / "data", first, error), InstanceLock::Status::Held) << error;
    const fs::path inFlight = dir_ / "data" / "data" / ".ZarnelSave.dat.tmp.x7Y8z9";
    std::ofstream(inFlight) << "half";
    Result second = Run({"--headless", "--frames", "5", "--data-dir", Path("data")});
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another copy of Zarnel is running"), std::string::npos) << second.err;
    // While another copy holds the lock, the unfinished file may still be in use, so the refused
    // run has to leave it.
    EXPECT_TRUE(fs::exists(inFlight));
    // Dropping the lock object releases the folder. The next run gets the lock and clears the
    // leftover file away, which the last check confirms.
    first.reset();
    Result later = Run({"--headless", "--frames", "5", "--data-dir", Path("data")});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_FALSE(fs::exists(inFlight));
}

TEST_F(ZarnelBinary, AMissingSceneIsAContentErrorAndExitsOne) {
    // A missing path, an index beyond the list, a path that climbs out of the content and a
    // missing replay file. The message has to name what was asked for, or in the last case say
    // that there is no such file.
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--headless", "--frames", "3", "--scene", "content/scenes/Nope.json"}, "content/scenes/Nope.json"},
        {{"--headless", "--frames", "3", "--scene", "99"}, "build index 99"},
        {{"--headless", "--frames", "3", "--scene", "../etc/passwd"}, "../etc/passwd"},
        {{"--headless", "--replay", "/nonexistent/r.json"}, "no such file"},
    };
    for (const Case& c : cases) {
        Result r = Run(c.args);
        EXPECT_EQ(r.status, 1) << c.fragment;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << r.err;
    }
}

TEST_F(ZarnelBinary, CheckContentReportsEveryFaultOfScenesAndPrefabs) {
    // A content root of its own: one good scene, one with an unknown
    // component, and a prefab that no scene uses with an unknown field.
    const fs::path root = dir_ / "root";
    fs::create_directories(root / "content/scenes");
    fs::create_directories(root / "content/prefabs/fx");
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // program reads it.
    auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    // Only the scenes are listed here; the checker has to find the prefab in its folder by itself.
    write("content/scenes/build.json", R"({"scenes": ["content/scenes/Good.json", "content/scenes/Bad.json"]})");
    write("content/scenes/Good.json", R"({"objects": [{"name": "Camera", "components": [{"type": "Camera"}]}]})");
    write("content/scenes/Bad.json", R"({"objects": [{"name": "Thing", "components": [{"type": "NoSuchThing"}]}]})");
    write("content/prefabs/fx/Ring.json",
          R"({"name": "Ring", "components": [{"type": "SpriteRenderer", "fields": {"colour": "#FFFFFF"}}]})");

    Result bad = Run({"--check-content"}, {{"ZARNEL_CONTENT_ROOT", root.string()}});
    EXPECT_EQ(bad.status, 1) << bad.err;
    EXPECT_NE(bad.err.find("content/scenes/Bad.json"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("NoSuchThing"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("content/prefabs/fx/Ring.json"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("colour"), std::string::npos) << bad.err;
    // Here npos is the wanted result: a sound scene must not turn up among the faults.
    EXPECT_EQ(bad.err.find("Good.json"), std::string::npos) << bad.err;
    // Good and Bad are the two scenes and Ring the one prefab; the unknown component and the
    // unknown field make two faults. Both are counted in one run, so the check goes on after the
    // first.
    EXPECT_NE(bad.out.find("content check: 2 scenes, 1 prefabs, 2 faults"), std::string::npos) << bad.out;

    fs::remove(root / "content/scenes/Bad.json");
    fs::remove(root / "content/prefabs/fx/Ring.json");
    // The list is written anew because the old one still names the scene just removed.
    write("content/scenes/build.json", R"({"scenes": ["content/scenes/Good.json"]})");
    Result good = Run({"--check-content"}, {{"ZARNEL_CONTENT_ROOT", root.string()}});
    EXPECT_EQ(good.status, 0) << good.err;
}

TEST_F(ZarnelBinary, AnotherBuildListGivesTheScenesARunMayOpen) {
    const char* list = "tests/content/fixtures/objects/build.json";
    // No --scene is given, so the run opens a scene from the given list.
    Result r = Run({"--headless", "--frames", "3", "--build-list", list, "--data-dir", Path("data")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Line()["scene"], "tests/content/fixtures/objects/Objects.json");
    // The shipped scenes are not in that list.
    Result other = Run({"--headless", "--frames", "3", "--build-list", list, "--scene", "content/scenes/Demo.json"});
    EXPECT_EQ(other.status, 1);
    EXPECT_EQ(Run({"--headless", "--build-list", "tests/nope.json"}).status, 1);
}

TEST_F(ZarnelBinary, WithoutADisplayItSaysSoAndSuggestsHeadless) {
    // Run already removes DISPLAY and WAYLAND_DISPLAY. XDG_RUNTIME_DIR goes too, because a Wayland
    // client without a display name still looks there for the default socket, and SDL_VIDEODRIVER
    // could name a driver that needs no display.
    Result r = Run({"--frames", "3"}, {{"SDL_VIDEODRIVER", ""}, {"XDG_RUNTIME_DIR", ""}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST_F(ZarnelBinary, ARecordedReplayPlaysBackAndATamperedOneFails) {
    {
        std::ofstream in(Path("in.json"));
        in << R"({"format":"zarnel-replay","version":1,"scene":"content/scenes/Demo.json","screen":[1080,1920],)"
              R"("seed":5,"frames":0,"touches":[{"frame":4,"finger":0,"phase":"Began","x":540,"y":400},)"
              R"({"frame":4,"finger":0,"phase":"Ended","x":500,"y":300}]})";
    }
    const char* demo = "tests/content/fixtures/demo/build.json";  // the demo is not a shipped scene
    // Plays one file and records another in the same run, which turns the handwritten touches into
    // a replay with a state hash.
    Result rec = Run({"--headless", "--build-list", demo, "--replay", Path("in.json"), "--record", Path("rec.json")});
    ASSERT_EQ(rec.status, 0) << rec.err;
    // The last touch is in frame 4, and frames 0 to 4 are five, so 5 + 300 = 305.
    EXPECT_EQ(rec.Line()["frames"], 305);  // 300 frames after the frame of the last touch

    std::string error;
    std::optional<Replay> replay = Replay::Load(Path("rec.json"), &error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->seed, 5u);
    ASSERT_EQ(replay->touches.size(), 2u);
    // Fatal on failure, since the hash is dereferenced further down.
    ASSERT_TRUE(replay->stateHash);

    Result play = Run({"--headless", "--build-list", demo, "--replay", Path("rec.json")});
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_EQ(play.Line()["hashMatch"], true);

    // Flipping every bit always gives a different number, while seed and touches stay as they
    // were. The run itself therefore repeats and only the comparison fails.
    replay->stateHash = ~*replay->stateHash;
    ASSERT_TRUE(replay->Save(Path("bad.json"), &error)) << error;
    Result bad = Run({"--headless", "--build-list", demo, "--replay", Path("bad.json")});
    // A status of its own, apart from 1 for a failed run and 2 for a bad command line.
    EXPECT_EQ(bad.status, 3);
    EXPECT_EQ(bad.Line()["hashMatch"], false);
    EXPECT_NE(bad.err.find("does not repeat"), std::string::npos) << bad.err;
}

TEST_F(ZarnelBinary, TheWindowDrawsOffscreenAndWritesTheLastFrame) {
    // The driver passed in the environment lets the window open although Run has removed the
    // display variables.
    Result r = Run({"--frames", "2", "--size", "36x64", "--screenshot", Path("shot.png"), "--data-dir", Path("data")},
                   {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.Line()["frames"], 2);
    RgbaImage image;
    std::string error;
    // The size is worth checking only if the picture could be read, so a failure here ends the
    // test.
    ASSERT_TRUE(Screenshot::ReadPng(Path("shot.png"), image, &error)) << error;
    EXPECT_EQ(image.width, 36);
    EXPECT_EQ(image.height, 64);
}

}  // namespace
}  // namespace engine
