#pragma once
// SoakDriver: plays the shipped game headless at random for a while, through
// the same touches a player's finger makes and the same window events a
// desktop sends, and checks that it holds steady.
//
// From the start-up scene it goes wherever the game lets a player go: the
// main menu's pages and buttons, the levels (flings, taps, double taps, two
// fingers at once, the pause menu's resume, reload and menu, the skip, focus
// lost and regained, the window minimised), the level's shipped winning
// replay now and then so later levels unlock, and the end scene. Every draw
// comes from one seeded stream, so a seed repeats its run for as long as the
// wall clock lets both runs go.
//
// Every visit of the main menu, once the menu has settled, takes LiveCounts.
// The first `warmupVisits` visits fill caches and pools; the next one is the
// baseline, and every later visit must find the same counts and at most
// `rssLimitKib` more resident memory than the baseline. The run ends at the
// first menu visit after `seconds` of wall time; the save file then must hold
// the flings, deaths, first-try clears and cleared levels the driver saw.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "tools/soak/LiveCounts.h"

namespace soak {

struct SoakOptions {
    double seconds = 60.0;  // wall time before the run heads for its last menu visit
    std::uint64_t seed = 1;
    int warmupVisits = 3;
    std::int64_t rssLimitKib = 1024;  // negative: memory is reported, not checked
    std::string dataDir;              // empty: a private temporary folder
};

struct SoakTotals {
    std::int64_t flings = 0, deaths = 0, bounces = 0, firstTryClears = 0, wins = 0, skips = 0;
    std::int64_t levelVisits = 0, menuVisits = 0, reloads = 0, pauses = 0, focusLosses = 0;
    std::int64_t replayWins = 0, replayTries = 0, frames = 0;
};

struct SoakResult {
    // The run keeps nothing that grows with its length: a record of every
    // visit would itself be the creep the soak looks for (an hour makes
    // some 13,000 visits). Every visit and fault is written out as it comes.
    static constexpr std::size_t kKeptFailures = 32;
    bool ok = false;
    std::int64_t failureCount = 0;
    std::vector<std::string> failures;  // the first kKeptFailures of them
    std::int64_t visitCount = 0;        // counted menu visits
    std::optional<LiveCounts> lastVisit;
    SoakTotals totals;
};

// Runs the soak; writes one line per menu visit and a summary to `out`.
SoakResult RunSoak(const SoakOptions& options, std::ostream& out);

}  // namespace soak
