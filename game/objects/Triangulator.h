#pragma once
// Triangulator: ear clipping of a closed 2D outline into triangles, for the
// meshes of rounded level shapes (MeshBuilder).
//
// Units are whatever the outline is in (a shape's local space). The outline
// is closed from its last point back to the first and may be listed either
// way round; it is walked counter-clockwise (reversed first when its signed
// area is not positive) and the triangles come out counter-clockwise as
// index triples into the outline as given, so a mesh can use the outline's
// points as its vertices one to one.
//
// What it does with awkward outlines (every case ends, and every index is
// in range):
//  - fewer than three points, a point that is not a finite number, or no
//    area (all points on one line): no triangles;
//  - repeated points and points on the straight line between their
//    neighbours: clipped as zero-area triangles, so a simple outline of n
//    points still gives n − 2 triangles covering exactly its area;
//  - an outline that crosses itself has no proper triangulation: whatever
//    ears are found are clipped, and once a whole lap finds none the
//    sharpest convex corner is clipped to finish; `simple` then reports
//    false (an outline can cross itself and still offer ears all the way,
//    so `simple` true does not prove it is simple).
// Pure functions, no engine state.
#include <glm/vec2.hpp>
#include <span>
#include <vector>

namespace Tolvane::Utils {

struct Triangulation {
    std::vector<int> triangles;  // three indices per triangle
    bool simple = true;          // false: no ear was left (the outline crosses itself) and corners were forced
};

class Triangulator {
public:
    static Triangulation Triangulate(std::span<const glm::vec2> outline);
    // ½ Σ (xᵢ yᵢ₊₁ − xᵢ₊₁ yᵢ) around the closed outline: positive when it
    // runs counter-clockwise. Summed in double.
    static double SignedArea(std::span<const glm::vec2> outline);
};

}  // namespace Tolvane::Utils
