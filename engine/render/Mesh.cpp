/*
 * Keeps a mesh's derived data, its bounds and normals, together with a version counter that tells
 * users when their cached results are stale. The vertex and triangle lists are public, and editing
 * them updates none of this, so the editing code must call the Recalculate methods or Touch()
 * afterwards. Loading reads the lists from JSON, validates them, and only then derives bounds and
 * normals.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

// The name is kept. The version goes up rather than back to its start, so a cache built from the
// old contents cannot match the emptied mesh.
void Mesh::Clear() {
    vertices.clear();
    triangles.clear();
    colors.clear();
    uv.clear();
    normals.clear();
    bounds_ = {};
    ++version_;
}

void Mesh::RecalculateBounds() {
    bounds_ = {};
    if (!vertices.empty()) {
        // The box starts at the first vertex, not at zero, which would pull the origin in: x
        // values of 5 and 8 must give 5 to 8, not 0 to 8.
        bounds_.min = bounds_.max = vertices.front();
        for (const glm::vec3& v : vertices) {
            bounds_.min = glm::min(bounds_.min, v);
            bounds_.max = glm::max(bounds_.max, v);
        }
    }
    ++version_;
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.f));
    const int n = static_cast<int>(vertices.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Triangles with a bad index are skipped, and the loop bound drops an incomplete last
        // triple, so this can run on a mesh that has not passed Validate.
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        // The cross product is left unnormalised: its length is twice the triangle's area, so
        // larger triangles weigh more at a shared vertex. Corners (0,0,0), (1,0,0), (0,1,0) give
        // (0,0,1), which is then flipped to (0,0,-1).
        glm::vec3 face = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // A flat shape faces the camera whatever its winding.
        if (face.z > 0.f) face = -face;
        normals[a] += face;
        normals[b] += face;
        normals[c] += face;
    }
    for (glm::vec3& v : normals) {
        const float len = glm::length(v);
        // A vertex in no valid triangle, or one whose faces cancel out, has a zero sum; it gets
        // the camera-facing normal instead of a division by zero.
        v = len > 0.f ? v / len : glm::vec3(0.f, 0.f, -1.f);
    }
    ++version_;
}

bool Mesh::Validate(std::string* error) const {
    auto fail = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (triangles.size() % 3 != 0)
        return fail("mesh '" + name + "' has " + std::to_string(triangles.size()) +
                    " triangle indices, not a multiple of 3");
    for (std::size_t i = 0; i < triangles.size(); ++i)
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size()))
            return fail("mesh '" + name + "' triangle index " + std::to_string(triangles[i]) + " at " +
                        std::to_string(i) + " is outside its " + std::to_string(vertices.size()) + " vertices");
    if (!colors.empty() && colors.size() != vertices.size())
        return fail("mesh '" + name + "' has " + std::to_string(colors.size()) + " colours for " +
                    std::to_string(vertices.size()) + " vertices");
    if (!uv.empty() && uv.size() != vertices.size())
        return fail("mesh '" + name + "' has " + std::to_string(uv.size()) + " uv for " +
                    std::to_string(vertices.size()) + " vertices");
    return true;
}

std::shared_ptr<Mesh> AssetTraits<Mesh>::Load(const std::string& path, LoadContext& ctx) {
    json doc = AssetCache::ReadJson(path, ctx);
    // Errors in the mesh are reported through a context of its own, which carries the mesh file's
    // path.
    LoadContext inner;
    inner.file = path;
    inner.object = "Mesh";
    if (!doc.is_object()) inner.Fail("a mesh file holds an object {\"vertices\": …, \"triangles\": …}");
    auto mesh = std::make_shared<Mesh>();
    mesh->name = path;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        LoadContext::FieldScope scope(inner, it.key());
        if (it.key() == "vertices")
            FieldCodec<std::vector<glm::vec3>>::Read(mesh->vertices, it.value(), inner);
        else if (it.key() == "triangles")
            FieldCodec<std::vector<int>>::Read(mesh->triangles, it.value(), inner);
        else if (it.key() == "colors")
            FieldCodec<std::vector<Color>>::Read(mesh->colors, it.value(), inner);
        else if (it.key() == "uv")
            FieldCodec<std::vector<glm::vec2>>::Read(mesh->uv, it.value(), inner);
        else
            inner.Fail("unknown mesh key (expected vertices, triangles, colors or uv)");
    }
    // Validation waits for the whole document because it checks the lists against each other, and
    // any of them may be absent.
    std::string error;
    if (!mesh->Validate(&error)) inner.Fail(error);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    return mesh;
}

}  // namespace engine
