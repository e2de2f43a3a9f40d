#pragma once
// LiveCounts: what a run holds at one moment — the world's objects and
// components, running tweens and routines, the object pool's copies, the
// listeners of every event, this process's open files and its resident
// memory. A soak takes one at every visit of the main menu; after a warm-up
// every count but the memory must stay exactly where it was.
#include <cstdint>
#include <map>
#include <string>

namespace soak {

struct LiveCounts {
    std::int64_t objects = 0;
    std::int64_t components = 0;
    std::int64_t tweens = 0;
    std::int64_t routines = 0;
    std::int64_t pooled = 0;
    std::int64_t listeners = 0;
    std::int64_t openFiles = 0;  // font files not included: see fontFiles
    // Not compared: the text renderer keeps one glyph atlas, with its font
    // file open, per pixel size it has drawn, so a size first drawn late (a
    // zoom or a scale effect on a text) opens one more (docs/soak.md).
    std::int64_t fontFiles = 0;
    std::int64_t rssKib = 0;  // not compared: it is checked against a limit
    // Reported, not compared: every library's heap in use (the driver's
    // too), the default font's glyph atlases (live ones, under the font's
    // budget, and how many the budget has released so far, which tells a
    // budget that churns) and the log's buffered entries (capped), to tell a
    // cache that grows from the allocator's own growth when the memory creeps.
    std::int64_t heapKib = 0;
    std::int64_t atlases = 0;
    std::int64_t atlasReleases = 0;
    std::int64_t logEntries = 0;

    // The counts of the current session and process.
    static LiveCounts Take();
    // What stands behind the counts, to show where two visits differ:
    // "object <name> (scene <handle>)", "file <target>" → how many.
    static std::map<std::string, int> Inventory();
    // The entries whose number differs between two inventories, with both numbers.
    static std::string InventoryDifference(const std::map<std::string, int>& before,
                                           const std::map<std::string, int>& now);

    // Equal in everything but the memory.
    bool SameCounts(const LiveCounts& other) const;
    // "objects=… components=… …", the memory last.
    std::string ToString() const;
    // The names and values of the counts that differ from `other`.
    std::string Difference(const LiveCounts& other) const;
};

}  // namespace soak
