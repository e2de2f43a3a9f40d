/*
 * Surrounds a mesh's outline with a strip of quads that fades from the mesh's colour to zero
 * alpha, softening its edge. Build finds the outline from the triangle indices and keeps it until
 * the mesh changes. Append then shapes the strip from the vertex positions it is handed, so these
 * can differ between calls without a rebuild. Build must run first, since Append relies on its
 * edges and on normals_ having one entry per mesh vertex. The caller provides room for four
 * vertices and six indices per outline edge.
 */
#include "engine/render/MeshFringe.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <unordered_map>

#include "engine/render/Mesh.h"

namespace engine {

void MeshFringe::Build(const Mesh& mesh) {
    // The size check catches vertices added or removed without a version bump. Triangles edited in
    // place are noticed only if the version changes, for example through Touch().
    if (mesh_ == &mesh && version_ == mesh.version() && normals_.size() == mesh.vertices.size()) return;
    mesh_ = &mesh;
    version_ = mesh.version();
    edges_.clear();
    // An edge used by one triangle is on the outline; by two, inside.
    struct Use {
        int count = 0;
        Edge edge{};
    };
    std::unordered_map<std::uint64_t, Use> uses;
    const std::vector<int>& tri = mesh.triangles;
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const int a = tri[t + static_cast<std::size_t>(k)];
            const int b = tri[t + static_cast<std::size_t>((k + 1) % 3)];
            // The triangle's third corner is kept with the edge, as it shows which side is inside.
            // In triangle (4, 7, 9), k = 2 gives the edge 9 to 4 with 7 as the inner corner.
            const int c = tri[t + static_cast<std::size_t>((k + 2) % 3)];
            if (a == b) continue;
            const auto lo = static_cast<std::uint64_t>(std::min(a, b));
            const auto hi = static_cast<std::uint64_t>(std::max(a, b));
            // Ordering the two indices gives both directions one key, so 4 to 7 and 7 to 4 count
            // as the same edge. Matching is by index, not position: triangles that meet at
            // duplicated vertices both keep that edge as outline.
            Use& u = uses[(lo << 32) | hi];
            ++u.count;
            u.edge = {a, b, c};
        }
    }
    for (const auto& [key, u] : uses)
        if (u.count == 1) edges_.push_back(u.edge);
    // Map order is no order: sort so the strip is drawn the same every run.
    std::sort(edges_.begin(), edges_.end(),
              [](const Edge& x, const Edge& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
    normals_.assign(mesh.vertices.size(), glm::vec2(0.f));
}

void MeshFringe::Append(const Vertex* meshVertices, Vertex* vertices, std::uint32_t base, std::uint32_t* indices,
                        float width) {
    auto xy = [&](int i) { return glm::vec2(meshVertices[i].position); };
    auto outward = [&](const Edge& e) {
        const glm::vec2 d = xy(e.b) - xy(e.a);
        const float len = glm::length(d);
        if (len < 1e-9f) return glm::vec2(0.f);
        glm::vec2 n(-d.y, d.x);
        n /= len;
        // The perpendicular's side depends on the winding, which may be either way, so it is
        // turned to point away from the inner corner.
        if (glm::dot(n, xy(e.inner) - xy(e.a)) > 0.f) n = -n;
        return n;
    };
    // normals_ is scratch space reused between calls. Only outline vertices are cleared, because
    // no others are read.
    for (const Edge& e : edges_) {
        normals_[static_cast<std::size_t>(e.a)] = glm::vec2(0.f);
        normals_[static_cast<std::size_t>(e.b)] = glm::vec2(0.f);
    }
    for (const Edge& e : edges_) {
        const glm::vec2 n = outward(e);
        normals_[static_cast<std::size_t>(e.a)] += n;
        normals_[static_cast<std::size_t>(e.b)] += n;
    }
    // The mitre of two unit normals n1 + n2 = N is N * 2 / |N|^2; held to
    // twice the width where the outline turns sharper than 120 degrees.
    auto mitre = [&](int i) {
        const glm::vec2 n = normals_[static_cast<std::size_t>(i)];
        const float len2 = glm::dot(n, n);
        // Opposed normals cancel and leave no direction to extend in, so the outer vertex stays on
        // the outline.
        if (len2 < 1e-12f) return glm::vec2(0.f);
        // At a right-angled corner N = (1, 1) has a squared length of 2, so the factor is 1 and
        // the corner moves by (1, 1) widths, one width clear of both edges. On a straight run N =
        // (2, 0) gives (1, 0).
        return n * (2.f / std::max(len2, 1.f));
    };
    std::uint32_t v = 0;
    for (std::size_t k = 0; k < edges_.size(); ++k) {
        const Edge& e = edges_[k];
        Vertex inA = meshVertices[e.a], inB = meshVertices[e.b];
        Vertex outA = inA, outB = inB;
        outA.position += glm::vec3(mitre(e.a) * width, 0.f);
        outB.position += glm::vec3(mitre(e.b) * width, 0.f);
        outA.color.a = 0.f;
        outB.color.a = 0.f;
        vertices[v] = inA;
        vertices[v + 1] = inB;
        vertices[v + 2] = outB;
        vertices[v + 3] = outA;
        // Two triangles share the diagonal from inA to outB. Adding `base` turns positions within
        // this strip into indices of the buffer it is part of.
        indices[k * 6 + 0] = base + v;
        indices[k * 6 + 1] = base + v + 1;
        indices[k * 6 + 2] = base + v + 2;
        indices[k * 6 + 3] = base + v;
        indices[k * 6 + 4] = base + v + 2;
        indices[k * 6 + 5] = base + v + 3;
        v += 4;
    }
}

}  // namespace engine
