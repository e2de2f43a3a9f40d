#include "engine/core/Random.h"

#include <cmath>
#include <random>

#include "engine/core/SessionState.h"

namespace engine {
namespace {
struct Stream {
    std::uint64_t seed = 0;
    Random::State s{};
};

std::uint64_t SplitMix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Seed(Stream& st, std::uint64_t seed) {
    st.seed = seed;
    std::uint64_t x = seed;
    const std::uint64_t a = SplitMix64(x);
    const std::uint64_t b = SplitMix64(x);
    st.s = {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(a >> 32), static_cast<std::uint32_t>(b),
            static_cast<std::uint32_t>(b >> 32)};
    // An all-zero state would only ever yield zeros; splitmix64 never gives
    // four zero words in a row, but keep the generator safe regardless.
    if ((st.s[0] | st.s[1] | st.s[2] | st.s[3]) == 0) st.s[0] = 1;
}

// A session's stream starts seeded with 0, as InitState(0) would.
struct SessionStream {
    Stream stream;
    SessionStream() { Seed(stream, 0); }
};
Stream& S() { return SessionState::Current().Get<SessionStream>().stream; }

std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Random::InitState(std::uint64_t seed) { Seed(S(), seed); }
std::uint64_t Random::seed() { return S().seed; }

std::uint64_t Random::FreshSeed() {
    std::random_device rd;
    return (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
}

std::uint32_t Random::NextBits() {
    State& s = S().s;
    const std::uint32_t result = Rotl(s[1] * 5u, 7) * 9u;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

float Random::value() {
    // 24 bits over 2^24 - 1 steps: every step is an exact float and 1 is reachable.
    return static_cast<float>(NextBits() >> 8) * (1.f / 16777215.f);
}

float Random::Range(float min, float max) {
    // lerp gives exactly min at 0 and exactly max at 1.
    return std::lerp(min, max, value());
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive == min) return min;
    const bool up = maxExclusive > min;
    const std::uint64_t span = up ? static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min)
                                  : static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - maxExclusive);
    // Lemire's bounded draw with rejection: no modulo bias. The span fits 32
    // bits because both ends are ints.
    const std::uint32_t n = static_cast<std::uint32_t>(span);
    std::uint64_t m = static_cast<std::uint64_t>(NextBits()) * n;
    std::uint32_t low = static_cast<std::uint32_t>(m);
    if (low < n) {
        const std::uint32_t threshold = (0u - n) % n;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(NextBits()) * n;
            low = static_cast<std::uint32_t>(m);
        }
    }
    const auto offset = static_cast<std::int64_t>(m >> 32);
    // Upwards: min + [0, n); downwards (b < a): a - [0, n), that is (b, a].
    return static_cast<int>(up ? static_cast<std::int64_t>(min) + offset : static_cast<std::int64_t>(min) - offset);
}

Random::State Random::GetState() { return S().s; }
void Random::SetState(const State& state) { S().s = state; }

}  // namespace engine
