#pragma once
// ConvexDecomposition: turns a closed outline into convex pieces that Box2D
// can take as polygon shapes.
//
// Box2D's polygons are convex with at most b2_maxPolygonVertices (8)
// corners; a level shape's outline may be concave and of any length. The
// outline is cleaned (repeated and collinear points dropped), checked (at
// least three distinct points, some area, no edge crossing or touching
// another), cut into triangles by ear clipping and the triangles merged back
// into convex pieces of at most `maxVertices` corners. Units are whatever the
// outline is in (a collider's local space); every tolerance scales with the
// outline's own size, so a tiny outline on a large object is not welded away.
//
// Pure functions, no engine state; the polygon collider and its tests call them.
#include <glm/vec2.hpp>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct ConvexPieces {
    // Counter-clockwise convex pieces whose union is the outline.
    std::vector<std::vector<glm::vec2>> pieces;
    // Empty when the outline was usable; otherwise why it was refused
    // ("the outline crosses itself between edges 2 and 5").
    std::string error;
    bool ok() const { return error.empty(); }
};

// Either winding is accepted; the closing edge from the last point back to
// the first is implied (a last point repeating the first is dropped).
ConvexPieces DecomposeOutline(std::span<const glm::vec2> outline, int maxVertices = 8);

// Signed area of a closed outline (positive counter-clockwise).
float SignedArea(std::span<const glm::vec2> outline);

// True when `p` lies inside or on the boundary of the convex CCW polygon.
bool ConvexContains(std::span<const glm::vec2> polygon, glm::vec2 p, float tolerance = 0.f);

}  // namespace engine
