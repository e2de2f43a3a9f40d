// zarnel-solver from the outside, on its own small levels
// (tests/content/fixtures/solver/, with their own build list and game
// controller): a direct fling, a bounce off a rectangle round a hostile bar,
// a hostile block on the straight line, a goal that only a second fling made
// in flight reaches, a goal walled in by hostile bars, a bank off a bar that
// turns white only after a while, and a blinking changer that gives the
// right colour only after a wait. The solver must
// find each with the fewest flings it takes, write replays that keep the
// screen's rules and win when played back, give the same bytes whatever its
// job count, aim by the game controller's aim options, and fail a level that
// cannot be won.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/replay/Replay.h"
#include "tests/content/solver/ReplayWin.h"

extern char** environ;

namespace solver_test {
namespace {

namespace fs = std::filesystem;

const std::string kDir = "tests/content/fixtures/solver/";
const std::string kBuildList = kDir + "build.json";
const std::vector<std::string> kScenes = {kDir + "Direct.json", kDir + "Bounce.json", kDir + "Enemy.json",
                                          kDir + "TwoFlings.json", kDir + "Unsolvable.json"};

struct SolverRun {
    int status = -1;
    std::vector<nlohmann::json> lines;  // every stdout line that is a JSON object
    std::string out;                    // stdout, then stderr, for failure messages
};

fs::path TempDir(const char* tag) {
    std::string pattern = (fs::temp_directory_path() / (std::string("zarnel-solver-") + tag + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// `zarnel-solver args…` from the source tree, its stdout kept.
SolverRun Solver(std::vector<std::string> args) {
    SolverRun run;
    const fs::path binary = fs::path(ZARNEL_BINARY_DIR) / "zarnel-solver";
    if (!fs::exists(binary)) {
        ADD_FAILURE() << binary << " is not built; build every target before the tests";
        return run;
    }
    args.insert(args.begin(), binary.string());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"};
    for (char** e = environ; *e; ++e) {
        const std::string kv = *e;
        const std::string name = kv.substr(0, kv.find('='));
        if (name != "ALSOFT_DRIVERS" && name != "ASAN_OPTIONS") env.push_back(kv);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const fs::path dir = TempDir("out");
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) == 0) {
        int raw = 0;
        waitpid(pid, &raw, 0);
        run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    posix_spawn_file_actions_destroy(&fa);
    std::ifstream in(out);
    std::ostringstream all;
    for (std::string l; std::getline(in, l);) {
        all << l << "\n";
        nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
        if (j.is_object()) run.lines.push_back(std::move(j));
    }
    std::ifstream errors(err);
    for (std::string l; std::getline(errors, l);) all << "stderr: " << l << "\n";
    run.out = all.str();
    fs::remove_all(dir);
    return run;
}

std::map<std::string, nlohmann::json> ByScene(const SolverRun& run) {
    std::map<std::string, nlohmann::json> out;
    for (const nlohmann::json& j : run.lines)
        if (j.contains("scene")) out[j["scene"].get<std::string>()] = j;
    return out;
}

std::string Bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SolverTool : public ::testing::Test {
protected:
    void SetUp() override { dir_ = TempDir("replays"); }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// One test for what needs the costly search, so it runs once: the pack, and
// two of its levels again with another job count.
TEST_F(SolverTool, WinsThePackWithTheFewestFlingsInReplaysOfTheSameBytesWhateverTheJobCount) {
    const SolverRun run = Solver({"--json", "--jobs", "2", "--build-list", kBuildList, "--pack", "PULSATING",
                                  "--write-replays", "--replay-dir", dir_.string()});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::map<std::string, nlohmann::json> levels = ByScene(run);
    // The walled-in goal is in another pack: a pack is its levels only, in build order.
    ASSERT_EQ(levels.size(), 4u) << run.out;
    EXPECT_EQ(run.lines.front()["scene"], kScenes[0]) << "build order";

    struct Case {
        std::string scene;
        int flings;
        int budget;
    };
    const Case cases[] = {{"Direct", 1, -1}, {"Bounce", 1, -1}, {"Enemy", 1, -1}, {"TwoFlings", 2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        const std::string scene = kDir + c.scene + ".json";
        ASSERT_TRUE(levels.count(scene)) << run.out;
        const nlohmann::json& level = levels.at(scene);
        EXPECT_EQ(level["verdict"], "solved");
        EXPECT_EQ(level["flings"], c.flings);
        EXPECT_EQ(level["budget"], c.budget);
        EXPECT_EQ(level["maxDepth"], c.budget < 0 ? 4 : c.budget) << "an unlimited budget is searched to 4 flings";

        std::string error;
        const std::optional<engine::Replay> replay = engine::Replay::Load(dir_ / (c.scene + ".json"), &error);
        ASSERT_TRUE(replay) << error;
        EXPECT_EQ(replay->scene, scene) << "a replay names its scene by its build-list path";
        // Press, drag, lift for each fling; every point on the screen and out
        // of its top 12 %, where the in-level HUD takes touches.
        ASSERT_EQ(replay->touches.size(), 3u * static_cast<std::size_t>(c.flings));
        for (const engine::ReplayTouch& t : replay->touches) {
            const glm::vec2 p = t.record.position;
            EXPECT_GE(p.x, 0.f);
            EXPECT_LE(p.x, static_cast<float>(replay->width));
            EXPECT_GE(p.y, 0.f);
            EXPECT_LE(p.y, 0.88f * static_cast<float>(replay->height)) << "frame " << t.frame;
        }
        engine::Log::SetEcho(false);
        const ReplayWin win = PlayReplay(*replay, std::vector<std::string>(kScenes.begin(), kScenes.end()),
                                         std::vector<std::string>{kDir + "SolverGame.json"});
        engine::Log::SetEcho(true);
        ASSERT_TRUE(win.error.empty()) << win.error;
        EXPECT_TRUE(win.won) << "the written replay wins when played back";
    }
    // The direct level's ball sits high: the pull for a fling down reaches up
    // towards the HUD strip and has to stop short of it.
    const std::optional<engine::Replay> direct = engine::Replay::Load(dir_ / "Direct.json", nullptr);
    ASSERT_TRUE(direct);
    EXPECT_GT(direct->touches.back().record.position.y, 0.75f * 1920.f);

    // Again with three jobs (other windows, other children): the same bytes.
    const fs::path again = TempDir("again");
    const SolverRun second = Solver({"--jobs", "3", "--build-list", kBuildList, "--write-replays", "--replay-dir",
                                     again.string(), kDir + "Bounce.json", kDir + "TwoFlings.json"});
    ASSERT_EQ(second.status, 0) << second.out;
    for (const char* name : {"Bounce.json", "TwoFlings.json"}) {
        const std::string first = Bytes(dir_ / name);
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(first, Bytes(again / name)) << name;
    }
    fs::remove_all(again);
}

TEST_F(SolverTool, FailsAGoalWalledInAsUnsolvable) {
    const SolverRun run = Solver({"--json", "--build-list", kBuildList, "--write-replays", "--replay-dir",
                                  dir_.string(), kDir + "Unsolvable.json"});
    EXPECT_EQ(run.status, 1) << run.out;
    ASSERT_EQ(run.lines.size(), 1u) << run.out;
    EXPECT_EQ(run.lines[0]["verdict"], "unsolvable");
    EXPECT_EQ(run.lines[0]["solvable"], false);
    EXPECT_EQ(run.lines[0]["maxDepth"], 1) << "its budget is one fling";
    EXPECT_FALSE(fs::exists(dir_ / "Unsolvable.json")) << "no replay for a level that was not won";
}

// A bar that blinks on a beat longer than the first look at the level: red
// when the ball is freed and still red a second and a half later, white
// (a bar to bank off) only after that. The search must see that it changes
// and try later releases, and aim at the bar although it is red when looked at.
TEST_F(SolverTool, BanksOffABlinkingBarOnceItHasTurnedWhite) {
    const SolverRun run = Solver({"--json", "--jobs", "2", "--build-list", kBuildList, "--write-replays",
                                  "--replay-dir", dir_.string(), kDir + "LateBlink.json"});
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(run.lines.size(), 1u) << run.out;
    const nlohmann::json& level = run.lines[0];
    EXPECT_EQ(level["verdict"], "solved");
    EXPECT_EQ(level["flings"], 1);
    ASSERT_EQ(level["plan"].size(), 1u);
    EXPECT_GT(level["plan"][0]["release"].get<int>(), 60) << "a fling made at once meets the bar red";

    std::string error;
    const std::optional<engine::Replay> replay = engine::Replay::Load(dir_ / "LateBlink.json", &error);
    ASSERT_TRUE(replay) << error;
    engine::Log::SetEcho(false);
    const ReplayWin win = PlayReplay(*replay, {kDir + "LateBlink.json", kDir + "Direct.json"},
                                     std::vector<std::string>{kDir + "SolverGame.json"});
    engine::Log::SetEcho(true);
    ASSERT_TRUE(win.error.empty()) << win.error;
    EXPECT_TRUE(win.won) << "the written replay wins when played back";
}

// A blinking changer holds still and changes only its colour: the first
// free frame shows the wrong one, so the level is won only by a fling made
// on a later beat, which a search that saw nothing moving never tries.
TEST_F(SolverTool, WaitsForABlinkingChangersBeat) {
    const SolverRun run = Solver({"--json", "--build-list", kBuildList, kDir + "BlinkingChanger.json"});
    EXPECT_EQ(run.status, 0) << run.out;
    ASSERT_EQ(run.lines.size(), 1u) << run.out;
    EXPECT_EQ(run.lines[0]["verdict"], "solved") << run.out;
    EXPECT_EQ(run.lines[0]["flings"], 1);
}

// The touches follow the game controller's aim options: with inverse aim off
// the ball flies towards the finger, with relative aim off along the drag
// from the press. A fling made the wrong way round would miss the goal.
TEST_F(SolverTool, FollowsTheGameControllersAimOptions) {
    for (const char* options : {"PullTowards", "DragFromPress", "DragFromPressTowards"}) {
        SCOPED_TRACE(options);
        const SolverRun run = Solver({"--json", "--build-list", kDir + "build_" + options + ".json", "--write-replays",
                                      "--replay-dir", dir_.string(), kDir + "Direct.json", kDir + "Bounce.json"});
        ASSERT_EQ(run.status, 0) << run.out;
        const std::map<std::string, nlohmann::json> levels = ByScene(run);
        for (const char* level : {"Direct", "Bounce"}) {
            ASSERT_TRUE(levels.count(kDir + level + ".json")) << run.out;
            EXPECT_EQ(levels.at(kDir + level + ".json")["flings"], 1) << level;
            const std::optional<engine::Replay> replay =
                engine::Replay::Load(dir_ / (std::string(level) + ".json"), nullptr);
            ASSERT_TRUE(replay) << level;
            for (const engine::ReplayTouch& t : replay->touches)
                EXPECT_LE(t.record.position.y, 0.88f * static_cast<float>(replay->height)) << level;
        }
    }
}

TEST_F(SolverTool, APackWithoutLevelsHasNothingToProve) {
    const SolverRun run = Solver({"--build-list", kBuildList, "--pack", "COLLAPSING"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("pack COLLAPSING has no level"), std::string::npos) << run.out;
}

TEST_F(SolverTool, RefusesABadCommandLine) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--pack", "BOGUS"},
        {"--pack", "PULSATING", kDir + "Direct.json"},
        {"--build-list", kBuildList, "content/scenes/NotThere.json"},
        {"--jobs", "0", kDir + "Direct.json"},
        {"--time-limit", "soon", kDir + "Direct.json"},
        {"--frobnicate"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(Solver(args).status, 2);
    }
}

}  // namespace
}  // namespace solver_test
