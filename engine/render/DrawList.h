#pragma once
// DrawList: one frame's geometry, batched, ready for a backend.
//
// Renderers append vertices that are already in world space (the full 3D
// local-to-world matrix is applied here, on the CPU, so a turn about y shows
// as a mirror image); a view matrix per pass takes them to clip space.
// Consecutive draws that share a batch key (shader and non-colour material
// parameters, texture, stencil mode, view, scissor) become one command, so
// sprites in sorted order cost one draw call per change of look, not per sprite.
//
// A scissor rectangle (drawable pixels, origin bottom-left) clips the draws
// appended while it is set; the UI's rect masks use it.
//
// Storage is kept between frames (Clear keeps capacity): in steady state a
// frame allocates nothing. Main thread only.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class Material;
class Texture;
struct Sprite;

// The one vertex layout of every shader (attribute locations 0..4).
struct Vertex {
    glm::vec3 position;  // world units (or pixels in a pixel view)
    glm::vec2 uv;        // 0..1 over a quad; texture coordinates of glyphs and meshes
    glm::vec4 color;     // renderer colour × material main colour
    glm::vec4 shape;     // x: shape code (Sprite.h), y: thickness, z: corner radius, w: softness
    glm::vec2 size;      // the quad's size in local units, for the distance functions
};

enum class StencilMode : std::uint8_t {
    None,
    WriteMask,       // a sprite mask: marks its covered pixels, draws no colour
    VisibleInside,   // draws only where a mask marked
    VisibleOutside,  // draws only where no mask marked
};

// Drawable pixels, origin bottom-left; a negative width means no clipping.
struct ScissorRect {
    std::int32_t x = 0, y = 0, width = -1, height = -1;
    bool enabled() const { return width >= 0; }
    friend bool operator==(const ScissorRect&, const ScissorRect&) = default;
};

struct DrawCommand {
    const Material* material;
    const Texture* texture;  // nullptr: the backend's 1×1 white
    StencilMode stencil;
    float alphaClip;  // fragments below this alpha are discarded (mask writes)
    std::uint16_t view;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
    ScissorRect scissor;  // disabled unless a caller set one
};

class DrawList {
public:
    void Clear();
    // Draws appended from now on use this world-to-clip matrix.
    void SetView(const glm::mat4& worldToClip);
    // Draws appended from now on are clipped to `rect` (a disabled rect
    // clips nothing). SetView keeps it; Clear() drops it.
    void SetScissor(const ScissorRect& rect) { scissor_ = rect; }
    const ScissorRect& scissor() const { return scissor_; }

    struct Span {
        Vertex* vertices;
        std::uint32_t* indices;
        std::uint32_t baseVertex;  // add to every index written
    };
    // Room for `vertexCount` vertices and `indexCount` triangle indices in
    // the batch of this look. Fill both before the next Append. The list
    // keeps pointers to `material` and `texture`: both must live until the
    // frame has been rendered (renderers' own and shared materials do).
    Span Append(const Material& material, const Texture* texture, StencilMode stencil, int vertexCount, int indexCount,
                float alphaClip = 0.f);

    // A quad over four corners (bottom-left, bottom-right, top-right, top-left)
    // with uv (u0, v0)..(u1, v1) as uvRect (x, y, z, w).
    void Quad(const Material& material, StencilMode stencil, const glm::vec3 (&corners)[4], const glm::vec4& color,
              const glm::vec4& shape, const glm::vec2& size, const Texture* texture = nullptr,
              const glm::vec4& uvRect = {0.f, 0.f, 1.f, 1.f}, float alphaClip = 0.f);

    // A sprite of `size` local units centred on the origin of `model`.
    void DrawSprite(const Material& material, StencilMode stencil, const glm::mat4& model, const Sprite& sprite,
                    const glm::vec2& size, const Color& color, bool flipX = false, bool flipY = false,
                    float alphaClip = 0.f);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }
    const std::vector<DrawCommand>& commands() const { return commands_; }
    const std::vector<glm::mat4>& views() const { return views_; }

    // The shape vector a sprite draws with.
    static glm::vec4 ShapeOf(const Sprite& sprite);

private:
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand> commands_;
    std::vector<glm::mat4> views_;
    ScissorRect scissor_;
};

}  // namespace engine
