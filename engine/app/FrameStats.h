#pragma once
// FrameStats: the frame times of a run and the time to the first presented
// frame, for the --stats report. Three series, kept apart:
//   CPU frame   the work of a frame (update, draw list, GL calls, swap),
//               without the frame limiter's wait and without
//   GPU wait    the time the renderer waited for an older frame to finish
//               (the cap on frames in flight: how far the GPU is behind);
//   presented   the time from one presented frame to the next, all included
//               (a window only; its inverse is the frame rate a player sees).
// Milliseconds in every summary. The report also carries the heap in use
// at its making and the process's peak resident memory (MiB).
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace engine {

class FrameStats {
public:
    FrameStats() {
        samples_.reserve(1u << 14);
        gpuWaits_.reserve(1u << 14);
        presented_.reserve(1u << 14);
    }
    void AddFrame(double cpuSeconds, double gpuWaitSeconds = 0.0) {
        samples_.push_back(cpuSeconds);
        gpuWaits_.push_back(gpuWaitSeconds);
    }
    void AddPresented(double seconds) { presented_.push_back(seconds); }
    // Seconds from process start to the first presented frame, and the
    // CLOCK_MONOTONIC time it was presented at (for a benchmark that started
    // its own clock before spawning the process).
    void SetFirstFrame(double sinceStart, double monotonic) {
        firstFrame_ = sinceStart;
        firstFrameMonotonic_ = monotonic;
    }
    std::optional<double> FirstFrame() const { return firstFrame_; }

    struct Summary {
        std::size_t frames = 0;
        double medianMs = 0, p99Ms = 0, maxMs = 0;
    };
    // Nearest-rank percentiles over every frame so far (CPU frame times).
    Summary Summarise() const;
    static Summary Summarise(const std::vector<double>& seconds);
    nlohmann::ordered_json ToJson() const;
    // "frames 600: median 0.41 ms, p99 1.20 ms, max 3.05 ms; first frame 112.0 ms after start"
    std::string ToText() const;

private:
    std::vector<double> samples_, gpuWaits_, presented_;
    std::optional<double> firstFrame_;
    double firstFrameMonotonic_ = 0.0;
};

// Seconds on CLOCK_MONOTONIC (the clock std::chrono::steady_clock reads on Linux).
double MonotonicSeconds();
// Seconds since this process started: from the moment the first engine
// static initialiser ran, which is before main().
double SecondsSinceProcessStart();
// The process's peak resident memory so far (VmHWM), MiB; 0 when unknown.
double PeakRssMiB();

}  // namespace engine
