/*
 * Runs argument lists, without a program name in front, through the command-line parser and looks
 * at either the options or the error text it returns. Good lines are judged by a predicate on the
 * options, bad ones by a fragment of the message, so the wording around that fragment may change.
 * The last test searches the usage text for flag names.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/CommandLine.h"

namespace engine {
namespace {

struct Good {
    std::vector<std::string> args;
    // A predicate lets a case name only the fields it cares about; the others go unchecked.
    std::function<bool(const LaunchOptions&)> check;
    const char* what;
};

TEST(CommandLine, ReadsEveryFlag) {
    // The largest seed is 2^64 - 1, the top of an unsigned 64-bit number; the table of refusals
    // below has the value one higher. The capitals in "shot.PNG" show that the check of the ending
    // ignores case.
    const Good cases[] = {
        {{}, [](const LaunchOptions& o) { return !o.headless && !o.scene && !o.frames && !o.width; }, "defaults"},
        {{"--scene", "content/scenes/Demo.json"},
         [](auto& o) { return o.scene == "content/scenes/Demo.json"; },
         "path"},
        {{"--scene", "3"}, [](auto& o) { return o.scene == "3"; }, "index"},
        {{"--headless", "--frames", "120"}, [](auto& o) { return o.headless && o.frames == 120; }, "headless"},
        {{"--frames=7"}, [](auto& o) { return o.frames == 7; }, "inline value"},
        {{"--size", "1080x1920"}, [](auto& o) { return o.width == 1080 && o.height == 1920; }, "size"},
        {{"--replay", "a.json", "--record", "b.json"},
         [](auto& o) { return o.replayFile == "a.json" && o.recordFile == "b.json"; },
         "replay files"},
        {{"--screenshot", "shot.PNG"}, [](auto& o) { return o.screenshotFile == "shot.PNG"; }, "screenshot"},
        {{"--data-dir", "/tmp/z"}, [](auto& o) { return o.dataDir == "/tmp/z"; }, "data dir"},
        {{"--seed", "18446744073709551615"}, [](auto& o) { return o.seed == 18446744073709551615ull; }, "max seed"},
        {{"--debug", "--stats", "--help"}, [](auto& o) { return o.debug && o.stats && o.help; }, "switches"},
    };
    for (const Good& c : cases) {
        ParseResult r = CommandLine::Parse(c.args);
        // A failure here ends the test, so the cases after it are not tried.
        ASSERT_TRUE(r.Ok()) << c.what << ": " << r.error;
        EXPECT_TRUE(c.check(r.options)) << c.what;
    }
}

TEST(CommandLine, RefusesWhatItCannotRun) {
    // Several rows guard against a near miss: a flag after --scene is not swallowed as its value,
    // "12x" is not read as 12, a seed of -1 does not wrap round to the maximum, and "same.json"
    // and "./same.json" count as one file although the texts differ.
    struct Bad {
        std::vector<std::string> args;
        const char* fragment;
    } cases[] = {
        {{"--fullscreen"}, "unknown flag --fullscreen"},
        {{"level1"}, "unexpected argument 'level1'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--scene", "--headless"}, "--scene needs a value"},
        {{"--frames", "0"}, "1 or more"},
        {{"--frames", "12x"}, "not a whole number"},
        {{"--frames", "-5"}, "not a whole number"},
        {{"--size", "540"}, "WIDTHxHEIGHT"},
        {{"--size", "0x960"}, "WIDTHxHEIGHT"},
        {{"--size", "540x960x2"}, "WIDTHxHEIGHT"},
        {{"--seed", "-1"}, "--seed"},
        {{"--seed", "18446744073709551616"}, "--seed"},
        {{"--screenshot", "shot.jpg"}, "ending in .png"},
        {{"--headless", "--screenshot", "a.png"}, "--screenshot needs drawing"},
        {{"--replay", "same.json", "--record", "./same.json"}, "same file"},
        {{"--frames", "1", "--frames", "2"}, "given twice"},
        {{"--headless=yes"}, "takes no value"},
        {{"--scene", ""}, "--scene needs"},
    };
    for (const Bad& c : cases) {
        ParseResult r = CommandLine::Parse(c.args);
        EXPECT_FALSE(r.Ok()) << c.fragment;
        // The fragment may stand anywhere in the message; find gives npos when it is absent.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << "got: " << r.error;
    }
}

TEST(CommandLine, UsageNamesEveryFlag) {
    const std::string usage = CommandLine::Usage();
    // The list is kept by hand, so a new flag is covered only once it is added here.
    for (const char* flag : {"--scene", "--headless", "--frames", "--replay", "--record", "--screenshot", "--size",
                             "--data-dir", "--debug", "--seed", "--stats"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

}  // namespace
}  // namespace engine
