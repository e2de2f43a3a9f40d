/*
 * Evaluates powers, logarithms, a tangent and random bits with little more than plain arithmetic.
 * Exp2 and Log2 split off a binary exponent so that a short polynomial covers the rest, and the
 * decibel conversions are those two with a change of base. Random draws advance one state word, so
 * the order of calls decides the values.
 */
#include "tools/soundgen/DspMath.h"

#include <cmath>

namespace soundgen {
namespace {
constexpr double kLn2 = 0.693147180559945309417;
constexpr double kLog2Of10Over20 = 0.166096404744368117393;  // log2(10) / 20
constexpr double kTwentyLog10Of2 = 6.020599913279623904275;  // 20 · log10(2)

}  // namespace

double Exp2(double x) {
    if (x > 1000.0) x = 1000.0;
    if (x < -1000.0) return 0.0;
    // Rounding to nearest keeps y small: x = 3.7 gives n = 4, y ≈ -0.208 and p ≈ 0.812, which
    // ldexp scales by 16 to about 13.0.
    const double n = std::floor(x + 0.5);
    const double y = (x - n) * kLn2;  // |y| ≤ ln2 / 2
    // e^y, Taylor to y^12 (error < 1e-15 on this range).
    double p = 1.0 / 479001600.0;
    p = p * y + 1.0 / 39916800.0;
    p = p * y + 1.0 / 3628800.0;
    p = p * y + 1.0 / 362880.0;
    p = p * y + 1.0 / 40320.0;
    p = p * y + 1.0 / 5040.0;
    p = p * y + 1.0 / 720.0;
    p = p * y + 1.0 / 120.0;
    p = p * y + 1.0 / 24.0;
    p = p * y + 1.0 / 6.0;
    p = p * y + 0.5;
    p = p * y + 1.0;
    p = p * y + 1.0;
    return std::ldexp(p, static_cast<int>(n));
}

double Log2(double x) {
    int e = 0;
    double m = std::frexp(x, &e);  // x = m · 2^e, m in [0.5, 1)
    // Moving m to [√½, √2) centres it on 1, where s is small: x = 8 arrives as 0.5 and 4, becomes
    // 1 and 3, and yields 3 with s = 0.
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        --e;
    }
    // ln(m) = 2·atanh(s), s = (m − 1)/(m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double p = 1.0 / 17.0;
    p = p * s2 + 1.0 / 15.0;
    p = p * s2 + 1.0 / 13.0;
    p = p * s2 + 1.0 / 11.0;
    p = p * s2 + 1.0 / 9.0;
    p = p * s2 + 1.0 / 7.0;
    p = p * s2 + 1.0 / 5.0;
    p = p * s2 + 1.0 / 3.0;
    p = p * s2 + 1.0;
    const double lnM = 2.0 * s * p;
    return static_cast<double>(e) + lnM / kLn2;
}

double DbToGain(double db) { return Exp2(db * kLog2Of10Over20); }

double GainToDb(double gain) { return Log2(gain) * kTwentyLog10Of2; }

double TanHalfTurns(double x) { return SinTurns(x * 0.5) / CosTurns(x * 0.5); }

std::uint64_t Rng::NextU64() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The 53 bits kept fit a double exactly, so the largest result is 1 - 2^-53.
double Rng::NextUnit() { return static_cast<double>(NextU64() >> 11) * (1.0 / 9007199254740992.0); }

std::uint64_t MixSeed(std::uint64_t base, std::uint64_t index) {
    Rng rng(base ^ (index * 0xD1B54A32D192ED03ull));
    rng.NextU64();
    return rng.NextU64();
}

}  // namespace soundgen
