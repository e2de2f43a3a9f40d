#pragma once
// FrameStats: CPU frame times of a run (the work of a frame, without the
// frame limiter's wait) and the time to the first presented frame, for the
// --stats report. Milliseconds in every summary.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

namespace engine {

class FrameStats {
public:
    FrameStats() { samples_.reserve(1u << 14); }
    void AddFrame(double seconds) { samples_.push_back(seconds); }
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
    // Nearest-rank percentiles over every frame so far.
    Summary Summarise() const;
    nlohmann::ordered_json ToJson() const;
    // "frames 600: median 0.41 ms, p99 1.20 ms, max 3.05 ms; first frame 112.0 ms after start"
    std::string ToText() const;

private:
    std::vector<double> samples_;
    std::optional<double> firstFrame_;
    double firstFrameMonotonic_ = 0.0;
};

// Seconds on CLOCK_MONOTONIC (the clock std::chrono::steady_clock reads on Linux).
double MonotonicSeconds();
// Seconds since this process started: from the moment the first engine
// static initialiser ran, which is before main().
double SecondsSinceProcessStart();

}  // namespace engine
