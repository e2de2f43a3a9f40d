/*
 * Turns recorded seconds into millisecond summaries and formats them as JSON or text. Both reports
 * pass each series through the same Summarise, which sorts a copy, so reporting leaves the samples
 * untouched but costs more as a run grows. The presented and first-frame parts appear only when
 * such data was recorded.
 */
#include "engine/app/FrameStats.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/StartupTimeline.h"

namespace engine {

double MonotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Subtraction is meaningful only while ProcessStart is taken on the same monotonic clock.
double SecondsSinceProcessStart() { return MonotonicSeconds() - StartupTimeline::ProcessStart(); }

double PeakRssMiB() {
    // VmHWM: the most resident memory the process has had, as wait4's
    // ru_maxrss tells a parent.
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0.0;
    char line[256];
    long kib = 0;
    // For a line such as "VmHWM:   20480 kB", strtol skips the blanks and stops at the unit,
    // giving 20480 and so 20 MiB. With no such line kib stays 0.
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return static_cast<double>(kib) / 1024.0;
}

FrameStats::Summary FrameStats::Summarise() const { return Summarise(samples_); }

FrameStats::Summary FrameStats::Summarise(const std::vector<double>& samples) {
    Summary s;
    s.frames = samples.size();
    // An empty series reports zeros; going on would call back() on an empty vector.
    if (samples.empty()) return s;
    std::vector<double> sorted = samples;
    std::sort(sorted.begin(), sorted.end());
    auto rank = [&](double q) {
        // Nearest rank: the smallest sample with at least q of all samples at or below it.
        const auto n = static_cast<double>(sorted.size());
        // Ranks count from 1, hence the minus one. With 10 samples, q = 0.5 gives ceil(5) = 5,
        // index 4, the lower of the two middle samples; q = 0.99 gives ceil(9.9) = 10, index 9,
        // the largest. The lower bound of 1 keeps the unsigned subtraction from wrapping.
        const auto i = static_cast<std::size_t>(std::max(1.0, std::ceil(q * n))) - 1;
        return sorted[std::min(i, sorted.size() - 1)] * 1000.0;
    };
    s.medianMs = rank(0.5);
    s.p99Ms = rank(0.99);
    s.maxMs = sorted.back() * 1000.0;
    return s;
}

nlohmann::ordered_json FrameStats::ToJson() const {
    const Summary s = Summarise();
    nlohmann::ordered_json j;
    j["cpuFrameMs"] = {{"median", s.medianMs}, {"p99", s.p99Ms}, {"max", s.maxMs}};
    const Summary w = Summarise(gpuWaits_);
    j["gpuWaitMs"] = {{"median", w.medianMs}, {"p99", w.p99Ms}, {"max", w.maxMs}};
    if (!presented_.empty()) {
        const Summary p = Summarise(presented_);
        j["presentedFrameMs"] = {{"median", p.medianMs}, {"p99", p.p99Ms}, {"max", p.maxMs}};
        // The rate comes from the median interval, so 16 ms gives 62.5; a zero median reports 0
        // instead of dividing by zero.
        j["presentedFps"] = p.medianMs > 0 ? 1000.0 / p.medianMs : 0.0;
    }
    if (firstFrame_) {
        j["firstFrameMs"] = *firstFrame_ * 1000.0;
        j["firstFrameMonotonic"] = firstFrameMonotonic_;
        j["startup"] = StartupTimeline::ToJson();
    }
    j["heapMiB"] = StartupTimeline::HeapInUseMiB();
    j["peakRssMiB"] = PeakRssMiB();
    return j;
}

std::string FrameStats::ToText() const {
    const Summary s = Summarise();
    char buf[256];
    // snprintf cuts the text at the buffer's size rather than overrun it. The buffer is reused
    // below because text holds its own copy.
    std::snprintf(buf, sizeof buf, "frames %zu: CPU frame time median %.3f ms, p99 %.3f ms, max %.3f ms", s.frames,
                  s.medianMs, s.p99Ms, s.maxMs);
    std::string text = buf;
    const Summary w = Summarise(gpuWaits_);
    std::snprintf(buf, sizeof buf, "; GPU wait median %.3f ms, p99 %.3f ms", w.medianMs, w.p99Ms);
    text += buf;
    if (!presented_.empty()) {
        const Summary p = Summarise(presented_);
        std::snprintf(buf, sizeof buf, "; presented every %.3f ms median (%.1f fps), p99 %.3f ms", p.medianMs,
                      p.medianMs > 0 ? 1000.0 / p.medianMs : 0.0, p.p99Ms);
        text += buf;
    }
    if (firstFrame_) {
        std::snprintf(buf, sizeof buf, "; first frame presented %.1f ms after start", *firstFrame_ * 1000.0);
        text += buf;
    }
    return text;
}

}  // namespace engine
