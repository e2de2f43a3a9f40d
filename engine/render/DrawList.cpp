/*
 * Collects a frame's quads into shared vertex and index arrays, with a list of draw commands over
 * them. DrawSprite transforms the corners and hands them to Quad, which reserves room through
 * Append and fills it. Append does the batching: it lengthens the last command or starts a new
 * one, under the view and scissor set beforehand.
 */
#include "engine/render/DrawList.h"

#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {

void DrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    views_.clear();
    scissor_ = {};
}

void DrawList::SetView(const glm::mat4& worldToClip) { views_.push_back(worldToClip); }

DrawList::Span DrawList::Append(const Material& material, const Texture* texture, StencilMode stencil, int vertexCount,
                                int indexCount, float alphaClip) {
    // Draws made before any SetView get an identity view, so the index below has something to
    // refer to.
    if (views_.empty()) views_.push_back(glm::mat4(1.f));
    const auto view = static_cast<std::uint16_t>(views_.size() - 1);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const auto first = static_cast<std::uint32_t>(indices_.size());
    bool merged = false;
    // Only the last command is a candidate, which preserves draw order. Views are compared by
    // index, so another SetView ends the batch even with an equal matrix.
    if (!commands_.empty()) {
        DrawCommand& last = commands_.back();
        if (last.view == view && last.texture == texture && last.stencil == stencil && last.alphaClip == alphaClip &&
            last.scissor == scissor_ && last.material->DrawsLike(material)) {
            // Lengthening is enough because the new indices land directly after the last command's
            // range.
            last.indexCount += static_cast<std::uint32_t>(indexCount);
            merged = true;
        }
    }
    if (!merged)
        commands_.push_back(
            {&material, texture, stencil, alphaClip, view, first, static_cast<std::uint32_t>(indexCount), scissor_});
    // Growing may move the arrays, which is why the pointers of an earlier Span must not be used
    // after this.
    vertices_.resize(vertices_.size() + static_cast<std::size_t>(vertexCount));
    indices_.resize(indices_.size() + static_cast<std::size_t>(indexCount));
    return {vertices_.data() + base, indices_.data() + first, base};
}

void DrawList::Quad(const Material& material, StencilMode stencil, const glm::vec3 (&corners)[4],
                    const glm::vec4& color, const glm::vec4& shape, const glm::vec2& size, const Texture* texture,
                    const glm::vec4& uvRect, float alphaClip) {
    Span s = Append(material, texture, stencil, 4, 6, alphaClip);
    // The material colour is baked into the vertices, so one batch can hold quads of different
    // colours.
    const glm::vec4 tint = color * material.color().ToVec4();
    const glm::vec2 uvs[4] = {{uvRect.x, uvRect.y}, {uvRect.z, uvRect.y}, {uvRect.z, uvRect.w}, {uvRect.x, uvRect.w}};
    for (int i = 0; i < 4; ++i) s.vertices[i] = {corners[i], uvs[i], tint, shape, size};
    const std::uint32_t b = s.baseVertex;
    // Two triangles share the bottom-left to top-right diagonal: with b = 8 the indices are 8, 9,
    // 10 and 8, 10, 11.
    s.indices[0] = b;
    s.indices[1] = b + 1;
    s.indices[2] = b + 2;
    s.indices[3] = b;
    s.indices[4] = b + 2;
    s.indices[5] = b + 3;
}

glm::vec4 DrawList::ShapeOf(const Sprite& sprite) {
    return {static_cast<float>(sprite.shape), sprite.thickness, sprite.cornerRadius, sprite.softness};
}

void DrawList::DrawSprite(const Material& material, StencilMode stencil, const glm::mat4& model, const Sprite& sprite,
                          const glm::vec2& size, const Color& color, bool flipX, bool flipY, float alphaClip) {
    const glm::vec2 h = size * 0.5f;
    const glm::vec3 corners[4] = {
        glm::vec3(model * glm::vec4(-h.x, -h.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(h.x, -h.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(h.x, h.y, 0.f, 1.f)),
        glm::vec3(model * glm::vec4(-h.x, h.y, 0.f, 1.f)),
    };
    // A flip mirrors the picture within the sprite's own rectangle, as a
    // negative scale would, without touching the object's transform.
    const float u0 = flipX ? 1.f : 0.f, u1 = flipX ? 0.f : 1.f;
    const float v0 = flipY ? 1.f : 0.f, v1 = flipY ? 0.f : 1.f;
    // With flipX alone uvRect is (1, 0, 0, 1): the left corners take u = 1, while positions and
    // winding stay as they were.
    Quad(material, stencil, corners, color.ToVec4(), ShapeOf(sprite), size, nullptr, {u0, v0, u1, v1}, alphaClip);
}

}  // namespace engine
