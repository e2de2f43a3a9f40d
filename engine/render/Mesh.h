#pragma once
// Mesh: triangles in an object's local space (world units before its
// transform), built in code by the game (rounded level shapes) or read from
// a JSON file {"vertices": [[x, y, z], …], "triangles": [i, …],
// "colors": [[r, g, b, a], …], "uv": [[u, v], …]}.
//
// `triangles` holds three vertex indices per triangle, in any winding (a
// mesh is drawn from both sides). `colors` and `uv`, when present, have one
// entry per vertex; vertices without a colour are white.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"

namespace engine {

struct Bounds {
    glm::vec3 min{0.f}, max{0.f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

class Mesh {
public:
    std::string name;
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;
    std::vector<Color> colors;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec3> normals;

    void Clear();
    // The box around the vertices (zero at the origin when there are none).
    void RecalculateBounds();
    // Per-vertex normals from the triangles' faces (flat meshes face -z, towards the camera).
    void RecalculateNormals();
    const Bounds& bounds() const { return bounds_; }

    // False, with the reason, when the triangle list does not fit the
    // vertices (count not a multiple of 3, an index out of range) or colours
    // or uv do not have one entry per vertex. Such a mesh is not drawn.
    bool Validate(std::string* error) const;
    // Bumped by every Recalculate* and by Touch(); lets users cache per version.
    std::uint32_t version() const { return version_; }
    void Touch() { ++version_; }

private:
    Bounds bounds_;
    std::uint32_t version_ = 1;
};

template <>
struct AssetTraits<Mesh> {
    static std::shared_ptr<Mesh> Load(const std::string& path, LoadContext& ctx);
};

}  // namespace engine
