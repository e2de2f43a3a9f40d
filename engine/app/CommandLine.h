#pragma once
// CommandLine: the flags of the `zarnel` binary and what they mean.
//
//   --scene PATH|INDEX  start in this scene (a build-list path "content/scenes/…"
//                       or a build index) instead of build index 0
//   --headless          no window, no GL, no sound device; simulated clock,
//                       1/60 s per frame
//   --frames N          stop after N frames
//   --replay FILE       feed the touches of a replay file (docs/replays.md)
//   --record FILE       write this session's touches as a replay
//   --screenshot F.png  write the last frame (with --frames N: frame N) as PNG
//   --size WxH          window size in drawable pixels (default 540x960;
//                       headless: the simulated screen, default 1080x1920)
//   --data-dir DIR      keep the save file and settings under DIR
//   --debug             log on
//   --seed N            seed every random draw, so runs repeat
//   --stats             print frame-time statistics at exit
//   --check-content     check all content (ContentCheck.h) and exit
//   --build-list PATH   another build list (a content path), e.g. a test's
//   --help              this text
// Values may also be written --flag=value. Parse never exits: it returns
// the options or the reason they are wrong, and the app prints the usage.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct LaunchOptions {
    static constexpr int kWindowWidth = 540;
    static constexpr int kWindowHeight = 960;
    static constexpr int kHeadlessWidth = 1080;
    static constexpr int kHeadlessHeight = 1920;

    std::optional<std::string> scene;  // as given: a path or a build index
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::string replayFile;
    std::string recordFile;
    std::string screenshotFile;
    std::optional<int> width, height;  // --size
    std::string dataDir;
    std::string buildList;  // empty: content/scenes/build.json
    bool debug = false;
    std::optional<std::uint64_t> seed;
    bool stats = false;
    bool checkContent = false;
    bool help = false;

    // The options of this process (defaults until the app has parsed its
    // command line). The game reads `debug` here.
    static const LaunchOptions& Current();
    static void SetCurrent(const LaunchOptions& options);
};

struct ParseResult {
    LaunchOptions options;
    std::string error;  // empty when the command line is good
    bool Ok() const { return error.empty(); }
};

class CommandLine {
public:
    static ParseResult Parse(const std::vector<std::string>& args);
    static ParseResult Parse(int argc, const char* const* argv);
    static std::string Usage();
};

}  // namespace engine
