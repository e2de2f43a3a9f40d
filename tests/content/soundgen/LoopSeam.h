#pragma once
// Measures how a loop's last sample runs into its first, against how the
// sound moves everywhere else. A click at the seam is a step (a jump far
// larger than the signal's own sample-to-sample motion, and larger than the
// motion right beside the seam) or a kink (the seam breaks the local slope:
// the second difference across it is far outside the usual).
#include <algorithm>
#include <cstdlib>
#include <vector>

namespace soundtest {

struct SeamStats {
    int jump = 0;         // |x[0] - x[n-1]|
    int typicalJump = 0;  // 99th percentile of |x[i+1] - x[i]|
    int besideJump = 0;   // the larger step on either side of the seam
    int kink = 0;         // larger |second difference| across the seam
    int typicalKink = 0;  // 99th percentile of |x[i+1] - 2 x[i] + x[i-1]|

    // A seam is smooth when it moves like the sound does: no more than the
    // usual step (or than the steps right beside it, where the waveform
    // happens to be steep), and no bend the sound does not make elsewhere.
    bool Smooth() const { return jump <= std::max(typicalJump, besideJump + besideJump / 4) && kink <= typicalKink; }
};

// 99th percentile of small non-negative integers, by counting: linear time,
// so measuring a minute of music stays cheap in a sanitised build.
class Percentile {
public:
    void Add(int v) {
        if (static_cast<std::size_t>(v) >= counts.size()) counts.resize(static_cast<std::size_t>(v) + 1, 0);
        ++counts[static_cast<std::size_t>(v)];
        ++total;
    }
    int P99() const {
        std::size_t seen = 0;
        const std::size_t want = total * 99 / 100;
        for (std::size_t v = 0; v < counts.size(); ++v) {
            seen += counts[v];
            if (seen > want) return static_cast<int>(v);
        }
        return 0;
    }

private:
    std::vector<std::size_t> counts = std::vector<std::size_t>(1024, 0);
    std::size_t total = 0;
};

inline SeamStats MeasureSeam(const std::vector<int>& x) {
    SeamStats s;
    const std::size_t n = x.size();
    if (n < 4) return s;
    Percentile jumps, kinks;
    for (std::size_t i = 0; i + 1 < n; ++i) jumps.Add(std::abs(x[i + 1] - x[i]));
    for (std::size_t i = 1; i + 1 < n; ++i) kinks.Add(std::abs(x[i + 1] - 2 * x[i] + x[i - 1]));
    s.jump = std::abs(x[0] - x[n - 1]);
    s.besideJump = std::max(std::abs(x[1] - x[0]), std::abs(x[n - 1] - x[n - 2]));
    s.kink = std::max(std::abs(x[0] - 2 * x[n - 1] + x[n - 2]), std::abs(x[1] - 2 * x[0] + x[n - 1]));
    s.typicalJump = jumps.P99();
    s.typicalKink = kinks.P99();
    return s;
}

}  // namespace soundtest
