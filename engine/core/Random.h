#pragma once
// Random: the one source of random draws for the game, seeded so that a run
// repeats (the --seed flag; replays store the seed they were made with).
//
// xoshiro128** seeded through splitmix64: the same seed gives the same
// sequence on every machine and compiler, which the standard library's
// distributions do not promise. Unity-like ranges:
//   value()              a float in [0, 1], both ends included
//   Range(float a, b)    a float between a and b, both included (either order)
//   Range(int a, b)      an int in [a, b) (a when b == a; in (b, a] when b < a)
// Main thread only; one process-wide stream.
#include <array>
#include <cstdint>

namespace engine {

class Random {
public:
    // Restarts the stream from `seed`.
    static void InitState(std::uint64_t seed);
    // The seed of the current stream.
    static std::uint64_t seed();
    // A seed for a run that was not given one (from the OS's entropy).
    static std::uint64_t FreshSeed();

    static float value();
    static float Range(float min, float max);
    static int Range(int min, int maxExclusive);
    // 32 uniformly random bits.
    static std::uint32_t NextBits();

    // The whole generator state, to save and restore around a draw that
    // must not disturb the game's stream (tools).
    using State = std::array<std::uint32_t, 4>;
    static State GetState();
    static void SetState(const State& state);
};

}  // namespace engine
