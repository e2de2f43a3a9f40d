// zarnel-soak: random play of the shipped game, headless, for as long as
// asked; checks that every menu visit after the warm-up finds the same live
// counts and no more than a little more memory, and that the save file ends
// up holding what was played (docs/soak.md).
//
//   zarnel-soak [--seconds S] [--seed N] [--warmup N] [--rss-limit-kib K] [--data-dir DIR]
//
//   --seconds S        wall-clock seconds to play before heading for the last
//                      menu visit (default 60)
//   --seed N           seeds the driver's draws and the game's (default 1)
//   --warmup N         menu visits before the baseline (default 3)
//   --rss-limit-kib K  resident memory a visit may have above the baseline
//                      (default 1024; -1: report only)
//   --data-dir DIR     keep the save file and settings under DIR (default: a
//                      temporary folder, removed at the end)
//
// Exit status: 0 the run held steady; 1 it did not (each fault on stdout,
// "FAIL: …"); 2 a bad command line.
#include <charconv>
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soak/SoakDriver.h"

namespace {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

const char* kUsage =
    "usage: zarnel-soak [--seconds S] [--seed N] [--warmup N] [--rss-limit-kib K] [--data-dir DIR]\n"
    "Plays the game headless at random and checks that it holds steady (docs/soak.md).\n";

template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

int main(int argc, char** argv) {
    soak::SoakOptions options;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        if (flag == "--help") {
            std::cout << kUsage;
            return kExitOk;
        }
        if (const std::size_t eq = flag.find('='); eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            std::cerr << "zarnel-soak: " << flag << " needs a value\n" << kUsage;
            return kExitUsage;
        }
        bool good = false;
        if (flag == "--seconds") {
            good = ParseNumber(value, options.seconds) && options.seconds >= 0.0;
        } else if (flag == "--seed") {
            good = ParseNumber(value, options.seed);
        } else if (flag == "--warmup") {
            good = ParseNumber(value, options.warmupVisits) && options.warmupVisits >= 0;
        } else if (flag == "--rss-limit-kib") {
            good = ParseNumber(value, options.rssLimitKib);
        } else if (flag == "--data-dir") {
            options.dataDir = value;
            good = !value.empty();
        } else {
            std::cerr << "zarnel-soak: unknown option " << flag << '\n' << kUsage;
            return kExitUsage;
        }
        if (!good) {
            std::cerr << "zarnel-soak: bad value for " << flag << ": " << value << '\n' << kUsage;
            return kExitUsage;
        }
    }
    const soak::SoakResult result = soak::RunSoak(options, std::cout);
    return result.ok ? kExitOk : kExitFailed;
}
