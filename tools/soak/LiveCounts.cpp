/*
 * Reads the live counts out of the world, the engine's registries and Linux's /proc, and turns two
 * readings into a verdict and a readable difference. Take fills a LiveCounts. The table kCounted
 * then decides which of its fields SameCounts and Difference compare and which ToString prints
 * first, so the three agree; the fields outside it are only printed. Inventory walks the objects,
 * tweens, routines and files again by name, so that InventoryDifference can show what lies behind
 * a changed number. Components, pooled copies and listeners have no inventory entries, so a change
 * in those alone lists nothing.
 */
#include "tools/soak/LiveCounts.h"

#include <array>
#include <cmath>
#include <filesystem>

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/StartupTimeline.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "engine/tween/Tweens.h"

namespace soak {

namespace {

// One row of the comparison. The pointer to member lets the same row read its count from either of
// two LiveCounts.
struct Field {
    const char* name;
    std::int64_t LiveCounts::*value;
    // Timers of the persistent objects (the review prompt's waits) end and
    // start again by design between visits: fewer than at the baseline is
    // no leak, only more is.
    bool mayDrop = false;
};

// The order of the arguments matters for a mayDrop row: tweens going from 5 to 3 do not differ,
// from 5 to 6 they do. Objects differ either way.
bool Differs(const Field& f, std::int64_t now, std::int64_t baseline) {
    return f.mayDrop ? now > baseline : now != baseline;
}

// The size must grow with the rows. A size larger than the list would leave a row with a null name
// and a null member pointer, which the loops below would use.
constexpr std::array<Field, 7> kCounted{{
    {"objects", &LiveCounts::objects},
    {"components", &LiveCounts::components},
    {"tweens", &LiveCounts::tweens, true},
    {"routines", &LiveCounts::routines, true},
    {"pooled", &LiveCounts::pooled},
    {"listeners", &LiveCounts::listeners},
    {"files", &LiveCounts::openFiles},
}};

bool IsFontFile(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    return ext == ".otf" || ext == ".ttf" || ext == ".ttc" || ext == ".pfb";
}

// Open descriptors, and how many of them are font files.
void OpenFiles(std::int64_t& files, std::int64_t& fonts) {
    std::error_code ec;
    files = fonts = 0;
    // The error_code forms end the loop on a failure instead of throwing.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code lec;
        // A link that can't be read gives an empty path, which has no font extension, so it counts
        // as an ordinary file.
        if (IsFontFile(std::filesystem::read_symlink(it->path(), lec)))
            ++fonts;
        else
            ++files;
    }
    // With three ordinary files and one font open, the loop sees four ordinary entries and one
    // font, and this leaves 3 and 1.
    --files;  // the listing's own descriptor
}

// The name of the object `id` is, or of a component's object (with the
// component's type when `withType`); "a destroyed object" when it is gone.
std::string OwnerName(engine::ObjectId id, bool withType) {
    // An id that no longer resolves gives null, and both casts of null are null, so it falls
    // through to the last name.
    const engine::Object* o = engine::Object::Resolve(id);
    if (const auto* object = dynamic_cast<const engine::GameObject*>(o)) return object->name;
    const auto* component = dynamic_cast<const engine::Component*>(o);
    if (!component) return "a destroyed object";
    std::string name = component->gameObject().name;
    if (withType) {
        name += " (";
        name += component->Type().name;
        name += ')';
    }
    return name;
}

// The engine's own reading of /proc/self/statm (whole pages, so exact in KiB).
std::int64_t ResidentKib() { return std::llround(engine::StartupTimeline::ResidentMiB() * 1024.0); }

}  // namespace

LiveCounts LiveCounts::Take() {
    LiveCounts c;
    engine::World& world = engine::World::Get();
    for (const auto& go : world.Objects()) {
        if (!go) continue;
        ++c.objects;
        c.components += static_cast<std::int64_t>(go->components().size());
    }
    c.tweens = static_cast<std::int64_t>(engine::Tweens::Count());
    c.routines = static_cast<std::int64_t>(world.Routines().RunningCount());
    c.pooled = engine::ObjectPool::Get().TotalCopies();
    c.listeners = engine::LiveListeners();
    OpenFiles(c.openFiles, c.fontFiles);
    c.rssKib = ResidentKib();
    c.heapKib = std::llround(engine::StartupTimeline::HeapInUseMiB() * 1024.0);
    // Without a default font the count stays 0.
    if (engine::Font* font = engine::Font::Default()) c.atlases = static_cast<std::int64_t>(font->AtlasCount());
    c.atlasReleases = static_cast<std::int64_t>(engine::Font::Releases());
    c.logEntries = static_cast<std::int64_t>(engine::Log::Buffer().size());
    return c;
}

std::map<std::string, int> LiveCounts::Inventory() {
    std::map<std::string, int> out;
    for (const auto& go : engine::World::Get().Objects()) {
        if (!go) continue;
        std::string name = "object ";
        name += go->name;
        // The key doesn't say which scene, so the same object in a later load of its scene falls
        // under the same key.
        name += go->scene() == engine::World::kPersistentScene ? " (persistent)" : " (scene)";
        ++out[name];
    }
    engine::Tweens::ForEachLive([&out](std::string_view id, engine::ObjectId target) {
        std::string name = "tween \"";
        name += id;
        name += "\" on ";
        // A tween that never had a target is told apart from one whose target is gone.
        name += target.IsNull() ? std::string("no target") : OwnerName(target, false);
        ++out[name];
    });
    engine::World::Get().Routines().ForEachRunning(
        [&out](engine::ObjectId owner) { ++out["routine on " + OwnerName(owner, true)]; });
    std::error_code ec;
    // The listing's own descriptor is not taken out here. It shows up in each inventory under the
    // same name and so cancels out in a difference.
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code lec;
        const std::filesystem::path target = std::filesystem::read_symlink(it->path(), lec);
        if (!IsFontFile(target)) ++out["file " + (lec ? std::string("?") : target.string())];
    }
    return out;
}

std::string LiveCounts::InventoryDifference(const std::map<std::string, int>& before,
                                            const std::map<std::string, int>& now) {
    // A key found on one side only keeps 0 for the other, so a newly opened file reads "0 -> 1".
    // Drops are listed for tweens and routines too, though SameCounts lets them pass.
    std::map<std::string, std::pair<int, int>> both;
    for (const auto& [k, n] : before) both[k].first = n;
    for (const auto& [k, n] : now) both[k].second = n;
    std::string out;
    for (const auto& [k, n] : both) {
        if (n.first == n.second) continue;
        out += "  ";
        out += k;
        out += ": ";
        out += std::to_string(n.first);
        out += " -> ";
        out += std::to_string(n.second);
        out += '\n';
    }
    return out;
}

// Not symmetric: call it on the later reading with the baseline as `other`. With 2 tweens at the
// baseline and 1 now it holds; called the other way round it fails.
bool LiveCounts::SameCounts(const LiveCounts& other) const {
    for (const Field& f : kCounted)
        if (Differs(f, this->*f.value, other.*f.value)) return false;
    return true;
}

std::string LiveCounts::ToString() const {
    std::string out;
    for (const Field& f : kCounted) {
        out += f.name;
        out += '=';
        out += std::to_string(this->*f.value);
        out += ' ';
    }
    out += "font_files=";
    out += std::to_string(fontFiles);
    out += " rss_kib=";
    out += std::to_string(rssKib);
    out += " heap_kib=";
    out += std::to_string(heapKib);
    out += " atlases=";
    out += std::to_string(atlases);
    out += " atlas_releases=";
    out += std::to_string(atlasReleases);
    out += " log=";
    out += std::to_string(logEntries);
    return out;
}

// Empty exactly when SameCounts holds, as both go by Differs. The baseline's number comes first:
// "objects 120 -> 121, files 9 -> 10".
std::string LiveCounts::Difference(const LiveCounts& other) const {
    std::string out;
    for (const Field& f : kCounted) {
        if (!Differs(f, this->*f.value, other.*f.value)) continue;
        if (!out.empty()) out += ", ";
        out += f.name;
        out += ' ';
        out += std::to_string(other.*f.value);
        out += " -> ";
        out += std::to_string(this->*f.value);
    }
    return out;
}

}  // namespace soak
