#include "engine/core/StartupTimeline.h"

#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>

namespace engine::StartupTimeline {
namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct MarkEntry {
    const char* name;
    double at;
    double heapMiB;
    double residentMiB;
};
struct TotalEntry {
    const char* kind;
    char detail[kDetailChars + 1];
    double seconds;
    int count;
};

void CopyDetail(char (&to)[kDetailChars + 1], const char* from) {
    std::strncpy(to, from ? from : "", kDetailChars);
    to[kDetailChars] = '\0';
}

// Fixed room: a start passes a dozen marks and some forty component types.
struct Timeline {
    bool open = true;
    bool held = false;
    std::array<MarkEntry, 32> marks{};
    std::size_t markCount = 0;
    std::array<TotalEntry, 96> totals{};
    std::size_t totalCount = 0;
};

Timeline& T() {
    static Timeline t;
    return t;
}

// Static initialisers of one program run in no fixed order across files;
// the highest priority this file can ask for puts it ahead of the others.
double g_processStart = 0.0;
[[gnu::constructor(101)]] void TakeProcessStart() { g_processStart = Now(); }

}  // namespace

double HeapInUseMiB() {
#if defined(__GLIBC__)
    // Chunks handed out from the arenas plus the large ones malloc mapped
    // on their own: every library's heap in the process, the driver's too.
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
#else
    return 0.0;
#endif
}

double ResidentMiB() {
    // /proc/self/statm: size, resident, … in pages. Read into the stack:
    // a mark allocates nothing.
    const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0.0;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0.0;
    text[n] = '\0';
    const char* at = std::strchr(text, ' ');
    if (!at) return 0.0;
    const long pages = std::strtol(at + 1, nullptr, 10);
    return static_cast<double>(pages) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double ProcessStart() { return g_processStart; }

bool IsOpen() { return T().open; }

void Mark(const char* name) {
    Timeline& t = T();
    if (!t.open || t.markCount == t.marks.size()) return;
    t.marks[t.markCount++] = {name, Now(), HeapInUseMiB(), ResidentMiB()};
}

void Add(const char* kind, const char* detail, double seconds) {
    if (!detail) detail = "";
    Timeline& t = T();
    if (!t.open) return;
    for (std::size_t i = 0; i < t.totalCount; ++i) {
        TotalEntry& e = t.totals[i];
        if (std::strcmp(e.kind, kind) == 0 && std::strncmp(e.detail, detail, kDetailChars) == 0) {
            e.seconds += seconds;
            ++e.count;
            return;
        }
    }
    if (t.totalCount == t.totals.size()) return;
    TotalEntry& e = t.totals[t.totalCount++];
    e.kind = kind;
    CopyDetail(e.detail, detail);
    e.seconds = seconds;
    e.count = 1;
}

void Close() { T().open = false; }

void HoldUntilPresented() { T().held = true; }

void FrameEnded() {
    if (!T().held) Close();
}

void Reset() { T() = Timeline{}; }

nlohmann::ordered_json ToJson() {
    const Timeline& t = T();
    nlohmann::ordered_json j;
    j["processStart"] = g_processStart;
    nlohmann::ordered_json marks = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < t.markCount; ++i)
        marks.push_back({t.marks[i].name, t.marks[i].at, t.marks[i].heapMiB, t.marks[i].residentMiB});
    j["marks"] = std::move(marks);
    nlohmann::ordered_json totals = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < t.totalCount; ++i) {
        const TotalEntry& e = t.totals[i];
        totals.push_back({e.kind, e.detail, e.seconds * 1000.0, e.count});
    }
    j["totals"] = std::move(totals);
    return j;
}

Span::Span(const char* kind, const char* detail) : kind_(kind), detail_{}, start_(0.0) {
    if (!IsOpen()) return;
    CopyDetail(detail_, detail);
    start_ = Now();
}

Span::~Span() {
    if (start_ != 0.0 && IsOpen()) Add(kind_, detail_, Now() - start_);
}

}  // namespace engine::StartupTimeline
