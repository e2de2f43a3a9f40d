/*
 * Turns the arguments into a LaunchOptions or a single error text. A table gives each flag its
 * name, whether it takes a value, and a function that checks the value and stores it. Parse walks
 * the arguments once from left to right, finds each in that table and stops at the first fault.
 * Rules between two flags are checked only after the walk, since flags may come in any order.
 * Parsing leaves the process's options alone; they change only through SetCurrent, which
 * overwrites the object in the current SessionState that Current reads.
 */
#include "engine/app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <functional>
#include <string_view>

#include "engine/core/SessionState.h"

namespace engine {
namespace {

LaunchOptions& CurrentOptions() { return SessionState::Current().Get<LaunchOptions>(); }

template <typename T>
bool ParseWhole(std::string_view text, T& out) {
    // from_chars accepts a minus for signed types, so signs are refused here, and "-0" fails as
    // well.
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Requiring the parse to reach the end refuses "12abc", where from_chars stops after 12. A
    // number too big for T sets ec. On false, out may already hold the digits read so far.
    return ec == std::errc() && end == text.data() + text.size();
}

constexpr int kMaxSide = 16384;

bool ParseSize(std::string_view text, int& w, int& h) {
    // Splits at the first x: "540x960" gives 540 and 960, while "540x960x2" leaves "960x2" for the
    // height, which ParseWhole refuses. A capital X does not count.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseWhole(text.substr(0, x), w) && ParseWhole(text.substr(x + 1), h) && w >= 1 && h >= 1 && w <= kMaxSide &&
           h <= kMaxSide;
}

bool EndsWithPng(std::string_view path) {
    // Five characters is the least that leaves a name before the extension, so a bare ".png" is
    // refused.
    if (path.size() < 5) return false;
    std::string ext(path.substr(path.size() - 4));
    // The parameter is unsigned char because tolower is undefined for negative char values, which
    // bytes outside ASCII can be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".png";
}

// Compares resolved paths, so "run.json" and "./run.json" match. weakly_canonical also accepts a
// path that does not exist yet, as a recording's often does not.
bool SameFile(const std::string& a, const std::string& b) {
    namespace fs = std::filesystem;
    std::error_code ea, eb;
    const fs::path pa = fs::weakly_canonical(fs::absolute(a, ea), ea),
                   pb = fs::weakly_canonical(fs::absolute(b, eb), eb);
    // An error code still set here makes the files count as different, so Parse lets the command
    // line through.
    return !ea && !eb && pa == pb;
}

struct Flag {
    std::string_view name;
    // Decides whether Parse may consume the next argument; apply gets an empty string when this is
    // false.
    bool takesValue;
    // Returns an error text, or empty.
    std::function<std::string(LaunchOptions&, const std::string&)> apply;
};

const std::vector<Flag>& Flags() {
    // Built once, on the first call. A new flag needs an entry here and its own line in Usage,
    // since the help text is not made from this table.
    static const std::vector<Flag> flags = {
        {"--scene", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--scene needs a scene path (content/scenes/…) or a build index";
             // Kept as text; whether it is a path or an index is not decided here.
             o.scene = v;
             return {};
         }},
        {"--headless", false,
         [](LaunchOptions& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             std::int64_t n = 0;
             // Signs are already refused by ParseWhole, so the n < 1 test is there for 0.
             if (!ParseWhole(v, n) || n < 1) return "--frames: '" + v + "' is not a whole number of frames, 1 or more";
             o.frames = n;
             return {};
         }},
        {"--replay", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--replay needs a file";
             o.replayFile = v;
             return {};
         }},
        {"--record", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--record needs a file";
             o.recordFile = v;
             return {};
         }},
        {"--screenshot", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (!EndsWithPng(v)) return "--screenshot: '" + v + "' must be a file name ending in .png";
             o.screenshotFile = v;
             return {};
         }},
        {"--size", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             int w = 0, h = 0;
             if (!ParseSize(v, w, h))
                 return "--size: '" + v + "' is not WIDTHxHEIGHT in pixels (e.g. 540x960, each 1 to " +
                        std::to_string(kMaxSide) + ")";
             // Both sides are set together, so width and height are either both present or both
             // unset.
             o.width = w;
             o.height = h;
             return {};
         }},
        {"--data-dir", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--data-dir needs a folder";
             o.dataDir = v;
             return {};
         }},
        {"--debug", false,
         [](LaunchOptions& o, const std::string&) {
             o.debug = true;
             return std::string();
         }},
        {"--seed", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             std::uint64_t n = 0;
             if (!ParseWhole(v, n)) return "--seed: '" + v + "' is not a whole number from 0 to 18446744073709551615";
             // 0 is a valid seed; the optional tells it apart from no --seed at all.
             o.seed = n;
             return {};
         }},
        {"--stats", false,
         [](LaunchOptions& o, const std::string&) {
             o.stats = true;
             return std::string();
         }},
        {"--build-list", true,
         [](LaunchOptions& o, const std::string& v) -> std::string {
             if (v.empty()) return "--build-list needs a content path";
             o.buildList = v;
             return {};
         }},
        {"--check-content", false,
         [](LaunchOptions& o, const std::string&) {
             o.checkContent = true;
             return std::string();
         }},
        {"--help", false,
         [](LaunchOptions& o, const std::string&) {
             // Only noted, so the rest of the line is still checked: "--help --frames 0" is an
             // error.
             o.help = true;
             return std::string();
         }},
    };
    return flags;
}

// "--scene --headless" lacks the scene, not a scene called "--headless".
bool IsFlag(std::string_view arg) {
    // Cutting at '=' makes "--seed=5" count as a flag too. Names outside the table do not count,
    // so "--frames -5" reaches the --frames check and gets its more exact message.
    const std::string_view name = arg.substr(0, arg.find('='));
    const auto& flags = Flags();
    return std::any_of(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == name; });
}

}  // namespace

const LaunchOptions& LaunchOptions::Current() { return CurrentOptions(); }
void LaunchOptions::SetCurrent(const LaunchOptions& options) { CurrentOptions() = options; }

ParseResult CommandLine::Parse(const std::vector<std::string>& args) {
    ParseResult r;
    std::vector<std::string_view> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string_view name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--data-dir=a=b" gives "a=b". "--scene=" yields a
        // present but empty value, which the flag's own check then refuses.
        if (const std::size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string::npos) {
            name = std::string_view(arg).substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const auto& flags = Flags();
        auto flag = std::find_if(flags.begin(), flags.end(), [&](const Flag& f) { return f.name == name; });
        if (flag == flags.end()) {
            r.error = arg.starts_with("-") ? "unknown flag " + std::string(name) : "unexpected argument '" + arg + "'";
            return r;
        }
        // A repeat is an error rather than the last one winning. Comparing table names catches
        // "--seed 1 --seed=2" as well.
        if (std::find(seen.begin(), seen.end(), flag->name) != seen.end()) {
            r.error = std::string(flag->name) + " is given twice";
            return r;
        }
        seen.push_back(flag->name);
        std::string value;
        if (flag->takesValue) {
            if (inlineValue) {
                // An inline value is taken as it stands, even if it spells a flag:
                // "--scene=--headless" asks for a scene of that name.
                value = *inlineValue;
            } else if (i + 1 < args.size() && !IsFlag(args[i + 1])) {
                // Advancing i here keeps the loop from reading the value again as an argument of
                // its own.
                value = args[++i];
            } else {
                r.error = std::string(flag->name) + " needs a value";
                return r;
            }
        } else if (inlineValue) {
            r.error = std::string(flag->name) + " takes no value";
            return r;
        }
        // On an error the options hold whatever earlier flags stored, so callers must test Ok
        // before using them.
        if (std::string e = flag->apply(r.options, value); !e.empty()) {
            r.error = e;
            return r;
        }
    }
    const LaunchOptions& o = r.options;
    if (o.headless && !o.screenshotFile.empty()) {
        r.error =
            "--screenshot needs drawing, which --headless leaves out; run without --headless "
            "(SDL_VIDEODRIVER=offscreen draws without a display)";
    } else if (!o.replayFile.empty() && !o.recordFile.empty() && SameFile(o.replayFile, o.recordFile)) {
        r.error = "--replay and --record name the same file; the recording would overwrite the replay";
    }
    return r;
}

ParseResult CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string> args;
    // Starts at 1 to skip the program name; with no further arguments the result is the defaults
    // and no error.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return Parse(args);
}

std::string CommandLine::Usage() {
    // The default sizes are typed out here and must be changed together with the constants in
    // LaunchOptions.
    return "usage: zarnel [flags]\n"
           "  --scene PATH|INDEX   start in this scene (content/scenes/... or a build index); default: build index 0\n"
           "  --headless           no window, no GL, no sound device; simulated clock at 1/60 s per frame\n"
           "  --frames N           stop after N frames\n"
           "  --replay FILE        feed the touches of a replay (its scene, screen size and seed unless overridden);\n"
           "                       without --frames the run ends 300 frames after its last touch\n"
           "  --record FILE        write this session's touches as a replay\n"
           "  --screenshot F.png   write the last frame (with --frames N: frame N) as PNG before exiting\n"
           "  --size WxH           window size in drawable pixels (default 540x960; headless: the simulated\n"
           "                       screen, default 1080x1920)\n"
           "  --data-dir DIR       keep the save file and settings under DIR\n"
           "  --debug              log on\n"
           "  --seed N             seed every random draw, so runs repeat\n"
           "  --stats              print frame-time statistics and the time to the first frame at exit\n"
           "  --check-content      check every scene of the build list and every prefab; exit 1 on any fault\n"
           "  --build-list PATH    read this build list (a content path) instead of content/scenes/build.json\n"
           "  --help               show this text\n"
           "At exit one JSON line goes to stdout. Exit status: 0 done, 1 content, file or display error,\n"
           "2 bad command line, 3 a replay's end state differs from its recording.\n";
}

}  // namespace engine
