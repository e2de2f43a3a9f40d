#pragma once
// MeshRenderer: draws the mesh of its object's MeshFilter with its material,
// through the object's full transform. Vertex colours (white where the mesh
// has none) are multiplied by the material's main colour. A mesh whose
// triangles do not fit its vertices is not drawn; the fault is logged once
// per change of the mesh. Its outline gets a one-pixel anti-aliased fringe
// (MeshFringe.h).
#include <cstdint>

#include "engine/render/MeshFringe.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class Mesh;

class MeshRenderer final : public RendererComponent {
    ZARNEL_COMPONENT(MeshRenderer)
public:
    void Draw(RenderContext& ctx) const override;

private:
    mutable const Mesh* reported_ = nullptr;
    mutable std::uint32_t reportedVersion_ = 0;
    mutable MeshFringe fringe_;
};

}  // namespace engine
