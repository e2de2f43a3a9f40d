#include "engine/render/StripBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine {

namespace {

glm::vec2 Dir(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec2 d(b.x - a.x, b.y - a.y);
    const float len = glm::length(d);
    return len > 1e-6f ? d / len : glm::vec2(0.f);
}

constexpr float kArcStepRadians = 20.f * 3.14159265f / 180.f;

// The signed turn at `at` in radians (positive: to the left); 0 at an end.
float Turn(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next) {
    const glm::vec2 d0 = Dir(prev, at), d1 = Dir(at, next);
    if (d0 == glm::vec2(0.f) || d1 == glm::vec2(0.f)) return 0.f;
    return std::atan2(d0.x * d1.y - d0.y * d1.x, glm::dot(d0, d1));
}

}  // namespace

int RibbonJoinPairs(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next) {
    const float turn = std::abs(Turn(prev, at, next));
    if (turn <= kRoundJoinDegrees * 3.14159265f / 180.f) return 1;
    return std::min(kMaxJoinPairs, 1 + static_cast<int>(std::ceil(turn / kArcStepRadians)));
}

void RibbonJoin(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next, float halfWidth, float innerReach,
                glm::vec3* left, glm::vec3* right) {
    const int pairs = RibbonJoinPairs(prev, at, next);
    if (pairs == 1) {
        const glm::vec2 n = RibbonNormal(prev, at, next);
        // The mitre keeps the width across a gentle bend.
        const glm::vec2 d0 = Dir(prev, at);
        const glm::vec2 n0 = d0 == glm::vec2(0.f) ? n : glm::vec2(-d0.y, d0.x);
        const float scale = 1.f / std::max(glm::dot(n, n0), 0.5f);
        left[0] = at + glm::vec3(n * (halfWidth * scale), 0.f);
        right[0] = at - glm::vec3(n * (halfWidth * scale), 0.f);
        return;
    }
    const glm::vec2 d0 = Dir(prev, at), d1 = Dir(at, next);
    const glm::vec2 n0(-d0.y, d0.x), n1(-d1.y, d1.x);
    const float turn = Turn(prev, at, next);
    // The inner side is the side turned to; its vertex is the mitre point.
    const float inSide = turn > 0.f ? 1.f : -1.f;
    const glm::vec2 sum = n0 + n1;
    const float half = 0.5f * glm::length(sum);  // cos of half the turn
    glm::vec3 inner = at;
    if (half > 1e-4f) inner += glm::vec3(sum / (2.f * half) * (inSide * std::min(halfWidth / half, innerReach)), 0.f);
    // The outer side sweeps from the incoming side's normal to the outgoing one's.
    for (int k = 0; k < pairs; ++k) {
        const float a = turn * static_cast<float>(k) / static_cast<float>(pairs - 1);
        const float c = std::cos(a), s = std::sin(a);
        const glm::vec2 n(n0.x * c - n0.y * s, n0.x * s + n0.y * c);
        const glm::vec3 outer = at - glm::vec3(n * (inSide * halfWidth), 0.f);
        left[k] = inSide > 0.f ? inner : outer;
        right[k] = inSide > 0.f ? outer : inner;
    }
}

glm::vec2 RibbonNormal(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next) {
    auto dir = [](const glm::vec3& a, const glm::vec3& b) {
        const glm::vec2 d(b.x - a.x, b.y - a.y);
        const float len = glm::length(d);
        return len > 1e-6f ? d / len : glm::vec2(0.f);
    };
    glm::vec2 t = dir(prev, at) + dir(at, next);
    float len = glm::length(t);
    if (len < 1e-6f) {
        // A hairpin or a point alone: take whichever side there is.
        t = dir(prev, next);
        len = glm::length(t);
        // All three points coincide in xy, so an arbitrary unit vector avoids dividing by zero.
        if (len < 1e-6f) return {0.f, 1.f};
    }
    t /= len;
    return {-t.y, t.x};
}

void RibbonIndices(std::uint32_t* indices, std::uint32_t baseVertex, std::size_t points) {
    for (std::size_t k = 0; k + 1 < points; ++k) {
        const std::uint32_t b = baseVertex + static_cast<std::uint32_t>(k * 2);
        // b and b + 1 are this point's sides, b + 2 and b + 3 the next one's.
        QuadIndices(indices + k * 6, b, b + 1, b + 3, b + 2);
    }
}

}  // namespace engine
