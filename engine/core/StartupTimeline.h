#pragma once
// StartupTimeline: where a start goes, up to the first presented frame.
//
// Two kinds of record, both on CLOCK_MONOTONIC (seconds):
//   marks   the moments the app passes in order ("main", "window open",
//           "scene parsed", …), each once, with the heap in use and the
//           resident memory then (HeapInUseMiB, ResidentMiB), so each
//           step's growth of either is its own;
//   totals  the time spent in work that recurs (every shader compile,
//           every clip decode, each component type's Awake and Start),
//           summed under a kind and an optional detail (a type's name).
// `zarnel --stats` prints both in its exit line and bench_startup reads
// them, so a slower start names its cause. The timeline is the process's
// (it outlives sessions) and closes when the first frame is presented:
// after that, every call is one branch and nothing is recorded. Mark names
// and kinds are string literals; a detail is copied (up to kDetailChars
// characters), so it may be any string. Nothing here allocates. Main
// thread only.
#include <cstddef>
#include <nlohmann/json.hpp>

namespace engine::StartupTimeline {

inline constexpr std::size_t kDetailChars = 47;

// The moment the first engine static initialiser ran: as close to exec as
// the program gets without reading /proc (whose start time has a 10 ms grain).
double ProcessStart();
// The process's heap in use now, MiB (glibc's mallinfo2: arena chunks in
// use plus mapped chunks); 0 where the C library cannot say (or under a
// sanitizer, whose allocator glibc does not see).
double HeapInUseMiB();
// The process's resident memory now, MiB (/proc/self/statm); 0 when unknown.
double ResidentMiB();
bool IsOpen();
void Mark(const char* name);
void Add(const char* kind, const char* detail, double seconds);
// Stops recording (the first frame is on the screen).
void Close();
// The end of a frame closes the timeline, unless the app holds it open to
// mark the frame's presentation and close it itself.
void HoldUntilPresented();
void FrameEnded();
// Starts again from empty (tests).
void Reset();
// {"processStart": s, "marks": [[name, s, heap MiB, resident MiB], …], "totals": [[kind, detail, ms, count], …]}
// with absolute monotonic seconds, so a parent that timed the spawn can
// place them.
nlohmann::ordered_json ToJson();

// Adds the time from construction to destruction to a total.
class Span {
public:
    Span(const char* kind, const char* detail = "");
    ~Span();
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

private:
    const char* kind_;
    char detail_[kDetailChars + 1];
    double start_;
};

}  // namespace engine::StartupTimeline
