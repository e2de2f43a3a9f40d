#pragma once
// Helpers shared by trails and lines: a ribbon of quads through a polyline,
// facing the camera (widths are measured in the xy plane of the world); and
// the triangles of one quad, which particles use as well.
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The unit perpendicular (in xy) of the ribbon at point `at`, from its
// neighbours `prev` and `next` (either may equal `at` at an end).
glm::vec2 RibbonNormal(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next);

// A ribbon point with its join. A point where the ribbon turns by more than
// kRoundJoinDegrees is a round join: the outer side runs round an arc of
// RibbonJoinPairs() vertex pairs that share one inner vertex (the mitre
// point, held to `innerReach` from the point so it never passes the
// neighbouring points), so a sharp turn never folds the ribbon over itself.
// A gentler turn is one mitred pair (the width kept across the bend). Pairs
// are written left side (+normal) first, as RibbonIndices expects.
inline constexpr float kRoundJoinDegrees = 30.f;
// The most pairs a join takes (a half turn).
inline constexpr int kMaxJoinPairs = 10;
int RibbonJoinPairs(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next);
void RibbonJoin(const glm::vec3& prev, const glm::vec3& at, const glm::vec3& next, float halfWidth, float innerReach,
                glm::vec3* left, glm::vec3* right);

// The two triangles (a, b, c) and (a, c, d) of the quad whose corners run
// a, b, c, d round it: six indices at `indices`.
inline void QuadIndices(std::uint32_t* indices, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    indices[0] = a;
    indices[1] = b;
    indices[2] = c;
    indices[3] = a;
    indices[4] = c;
    indices[5] = d;
}

// The two triangles of each quad of a ribbon whose `points` vertex pairs
// start at `baseVertex` (vertex 2i on one side, 2i+1 on the other): writes
// (points - 1) * 6 indices.
void RibbonIndices(std::uint32_t* indices, std::uint32_t baseVertex, std::size_t points);

}  // namespace engine
