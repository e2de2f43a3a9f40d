#pragma once
// DspMath: the few transcendental functions the synthesiser needs, built from
// + - * / only, and a small seeded PRNG.
//
// Why not <cmath>: libm's sin/exp differ between library versions and the
// compiler may fold them at build time with a different rounding, so the same
// recipe could give different bytes on two machines or in two build types.
// Plain IEEE arithmetic (with -ffp-contract=off, no fast-math) rounds the same
// everywhere. Accuracy is far below the 16-bit output step (~3e-5).
//
// Phases are in turns (1 turn = 2π rad); levels in decibels are 20·log10.
#include <cstdint>

namespace soundgen {

// sin(2π·turns) and cos(2π·turns); any finite argument. Inline: oscillators
// call it for every sample.
inline double SinTurns(double turns) {
    // Whole turns drop out; a truncating cast is exact and, unlike floor(),
    // needs no library call on baseline x86-64. Beyond 2^52 every double is a
    // whole number of turns.
    if (!(turns < 4503599627370496.0 && turns > -4503599627370496.0)) return 0.0;
    double r = turns - static_cast<double>(static_cast<std::int64_t>(turns));  // (-1, 1)
    if (r > 0.5)
        r -= 1.0;  // [-0.5, 0.5]
    else if (r < -0.5)
        r += 1.0;
    if (r > 0.25)
        r = 0.5 - r;  // sin(π − a) = sin(a)
    else if (r < -0.25)
        r = -0.5 - r;
    // sin(x) for |x| ≤ π/2: odd Taylor polynomial to x^13 (error < 6e-8).
    const double x = r * 6.283185307179586476925;
    const double x2 = x * x;
    double p = 1.0 / 6227020800.0;  // 1/13!
    p = p * x2 - 1.0 / 39916800.0;
    p = p * x2 + 1.0 / 362880.0;
    p = p * x2 - 1.0 / 5040.0;
    p = p * x2 + 1.0 / 120.0;
    p = p * x2 - 1.0 / 6.0;
    p = p * x2 + 1.0;
    return p * x;
}
inline double CosTurns(double turns) { return SinTurns(turns + 0.25); }
// 2^x for |x| < 1000 (larger magnitudes saturate to 0 or +inf as usual).
double Exp2(double x);
// log2(x) for x > 0.
double Log2(double x);
// 10^(db/20): gain factor of a level in decibels.
double DbToGain(double db);
// 20·log10(gain) for gain > 0.
double GainToDb(double gain);
// tan(π·x) for 0 ≤ x < 0.5: the prewarped coefficient of a filter at x = f/fs.
double TanHalfTurns(double x);

// SplitMix64: tiny, fast, and the same sequence on every platform.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : state(seed) {}
    std::uint64_t NextU64();
    // Uniform in [0, 1), 53 bits.
    double NextUnit();
    // Uniform in [-1, 1).
    double NextSigned() { return NextUnit() * 2.0 - 1.0; }

private:
    std::uint64_t state;
};

// A seed for an independent stream, derived from a base seed and an index
// (each voice gets its own noise, whatever order voices are rendered in).
std::uint64_t MixSeed(std::uint64_t base, std::uint64_t index);

}  // namespace soundgen
