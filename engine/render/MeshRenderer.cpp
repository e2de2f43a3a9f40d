/*
 * Draws a mesh as one draw-list span that holds its own vertices first and the fringe's strip
 * behind them. Draw checks the mesh, lets the fringe find the outline, reserves room for both
 * parts, writes the mesh in world space and then appends the strip. The order matters: the span's
 * size comes from the outline Build has just found, and the fringe reads mesh vertices already
 * written.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/Sprite.h"

namespace engine {

ZARNEL_REGISTER(MeshRenderer, "MeshRenderer") { b.Base<RendererComponent>(); }

void MeshRenderer::Draw(RenderContext& ctx) const {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) return;
    const Mesh& mesh = *filter->mesh;
    if (mesh.vertices.empty() || mesh.triangles.size() < 3) return;
    std::string error;
    if (!mesh.Validate(&error)) {
        if (reported_ != &mesh || reportedVersion_ != mesh.version()) {
            reported_ = &mesh;
            reportedVersion_ = mesh.version();
            Log::EngineError("MeshRenderer on '" + gameObject().name + "': " + error + "; not drawn");
        }
        return;
    }
    const Material& m = drawMaterial();
    const auto vcount = static_cast<int>(mesh.vertices.size());
    const auto icount = static_cast<int>(mesh.triangles.size());
    fringe_.Build(mesh);
    DrawList::Span s =
        ctx.list.Append(m, nullptr, stencilMode(), vcount + fringe_.vertexCount(), icount + fringe_.indexCount());
    const glm::mat4 model = transform().localToWorldMatrix();
    const glm::vec4 tint = m.color().ToVec4();
    const bool hasColors = !mesh.colors.empty();
    const bool hasUv = !mesh.uv.empty();
    for (int i = 0; i < vcount; ++i) {
        Vertex& v = s.vertices[i];
        v.position = glm::vec3(model * glm::vec4(mesh.vertices[i], 1.f));
        // A mesh without uv takes its local x and y as texture coordinates.
        v.uv = hasUv ? mesh.uv[i] : glm::vec2(mesh.vertices[i]);
        v.color = (hasColors ? mesh.colors[i].ToVec4() : glm::vec4(1.f)) * tint;
        v.shape = glm::vec4(kShapeSolid, 0.f, 0.f, 0.f);
        v.size = glm::vec2(1.f);
    }
    // Mesh triangles count from 0, the draw list from its own start: index 2 with baseVertex 100
    // becomes 102.
    for (int i = 0; i < icount; ++i) s.indices[i] = s.baseVertex + static_cast<std::uint32_t>(mesh.triangles[i]);
    // The edge's one-pixel ramp.
    const float pixel = ctx.pixelsPerUnit > 0.f ? 1.f / ctx.pixelsPerUnit : 0.f;
    // With 4 mesh vertices at baseVertex 100, the strip's own begin at 104.
    fringe_.Append(s.vertices, s.vertices + vcount, s.baseVertex + static_cast<std::uint32_t>(vcount),
                   s.indices + icount, pixel);
}

}  // namespace engine
