// zarnel-soundgen: renders sound recipes (content/sounds/*.json) into 16-bit
// PCM WAV files. The build runs it for every recipe (content/content.cmake);
// it can also be run by hand while tuning a sound:
//
//   zarnel-soundgen content/sounds/fling.json -o /tmp/fling.wav --verbose
//   zarnel-soundgen --out-dir /tmp/sounds content/sounds/*.json
//
// Exit status 0 when every recipe rendered, 1 on a recipe or file error (the
// message names the file and the field), 2 on wrong usage.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/SoundSynth.h"

namespace {
void PrintUsage(std::FILE* to) {
    std::fputs(
        "usage: zarnel-soundgen RECIPE.json -o OUT.wav [--verbose]\n"
        "       zarnel-soundgen --out-dir DIR RECIPE.json... [--verbose]\n"
        "Renders sound recipes into 16-bit PCM WAV files; with --out-dir each\n"
        "recipe <name>.json becomes DIR/<name>.wav.\n",
        to);
}

// Any failure leaves as an exception for main to report. The output path is touched only after
// loading and rendering have succeeded, so a bad recipe creates neither a directory nor a file.
void RenderOne(const std::string& recipePath, const std::filesystem::path& outPath, bool verbose) {
    const auto started = std::chrono::steady_clock::now();
    const soundgen::Recipe recipe = soundgen::LoadRecipe(recipePath);
    const soundgen::RenderedSound sound = soundgen::Render(recipe);
    // A bare name such as fling.wav has an empty parent path, so there is no directory to create.
    if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path());
    soundgen::WriteFileAtomic(outPath.string(), soundgen::EncodeWav(sound));
    if (verbose) {
        // The clock is read before the levels are measured, so the reported time covers loading,
        // rendering, encoding and writing but not the measuring.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        const soundgen::SoundLevels levels = soundgen::MeasureLevels(sound);
        std::printf(
            "%s: %.3f s, %d Hz, %s%s, peak %.1f dBFS, rms %.1f dBFS (mix peak %.1f dB), rendered in %.0f ms -> %s\n",
            recipe.name.c_str(), sound.Seconds(), sound.sampleRate, sound.channels == 1 ? "mono" : "stereo",
            recipe.loopLength > 0.0 ? ", loop" : "", levels.peakDb, levels.rmsDb, sound.mixPeakDb, ms,
            outPath.string().c_str());
    }
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> recipes;
    std::string outFile, outDir;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Help returns at once, so arguments after it are not checked.
        if (arg == "-h" || arg == "--help") {
            PrintUsage(stdout);
            return 0;
        }
        if (arg == "-v" || arg == "--verbose") {
            verbose = true;
        } else if ((arg == "-o" || arg == "--out-dir") && i + 1 < argc) {
            (arg == "-o" ? outFile : outDir) = argv[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // An -o or --out-dir given as the last argument also lands here, since the branch
            // above needs a value after it. A value that does follow is taken as it stands, even
            // if it starts with a dash.
            std::fprintf(stderr, "zarnel-soundgen: unknown option %s\n", arg.c_str());
            PrintUsage(stderr);
            return 2;
        } else {
            recipes.push_back(arg);
        }
    }
    // The two empty() results are equal when both outputs are given or neither is, so this demands
    // exactly one of them. With -o there must also be exactly one recipe, because several would
    // write to the same file.
    if (recipes.empty() || outFile.empty() == outDir.empty() || (!outFile.empty() && recipes.size() != 1)) {
        PrintUsage(stderr);
        return 2;
    }
    try {
        for (const std::string& recipe : recipes) {
            // With --out-dir /tmp/sounds, content/sounds/fling.json becomes /tmp/sounds/fling.wav:
            // stem() drops both the recipe's directory and its extension.
            const std::filesystem::path out =
                !outFile.empty()
                    ? std::filesystem::path(outFile)
                    : std::filesystem::path(outDir) / (std::filesystem::path(recipe).stem().string() + ".wav");
            RenderOne(recipe, out, verbose);
        }
    } catch (const std::exception& e) {
        // The try surrounds the whole loop, so the first failure ends the run: later recipes are
        // not rendered, while files already written stay.
        std::fprintf(stderr, "zarnel-soundgen: error: %s\n", e.what());
        return 1;
    }
    return 0;
}
