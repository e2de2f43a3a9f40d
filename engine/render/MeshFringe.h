#pragma once
// MeshFringe: the anti-aliased edge of a flat mesh, in the manner of
// NanoVG's fringes. The mesh's outline (the edges that only one triangle
// uses) gets a strip about one drawable pixel wide outside it, whose colour
// runs from the mesh's own at the outline to transparent at its outer side,
// so a mesh edge ramps over a pixel at any scale and turn instead of ending
// in the rasteriser's stair steps. Corners are mitred (at most twice the
// strip's width), so the strip has no gaps and no spikes.
//
// Build() finds the outline once per mesh version; Append() writes the
// strip's world-space vertices after the mesh's own. The outline keeps each
// edge's inner vertex (the third corner of its triangle), which tells the
// outside apart whatever the winding or a mirroring transform.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Mesh;

class MeshFringe {
public:
    // Rebuilds the outline when `mesh` is another mesh or a new version.
    void Build(const Mesh& mesh);
    // Vertices and indices the strip adds.
    int vertexCount() const { return static_cast<int>(edges_.size()) * 4; }
    int indexCount() const { return static_cast<int>(edges_.size()) * 6; }
    int edgeCount() const { return static_cast<int>(edges_.size()); }

    // Writes the strip into `vertices`/`indices` (room for vertexCount() and
    // indexCount()); `meshVertices` are the mesh's vertices as already
    // written (world space, colour and uv set), `base` the draw index of
    // `vertices[0]`, `width` the strip's width in world units.
    void Append(const Vertex* meshVertices, Vertex* vertices, std::uint32_t base, std::uint32_t* indices, float width);

private:
    struct Edge {
        int a, b, inner;
    };
    std::vector<Edge> edges_;
    std::vector<glm::vec2> normals_;  // per mesh vertex: sum of its outline edges' outward normals
    const Mesh* mesh_ = nullptr;
    std::uint32_t version_ = 0;
};

}  // namespace engine
