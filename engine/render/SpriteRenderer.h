#pragma once
// SpriteRenderer: draws one procedural sprite (Sprite.h) on its object.
//
// Simple mode: the sprite fills one world unit square of the object's local
// space (scale it with the transform). Sliced mode: it fills `size` local
// units and a SlicedBorder keeps its border width whatever the size.
// The drawn colour is `color` × the material's main colour.
//
// With `icon` set the renderer draws that vector icon (engine/ui/VectorIcon.h)
// in the same square instead of the sprite: a world-space symbol, such as a
// tutorial's hand, that fades and moves like any sprite.
#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"
#include "engine/ui/VectorIcon.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer final : public RendererComponent {
    ZARNEL_COMPONENT(SpriteRenderer)
public:
    std::shared_ptr<Sprite> sprite;    // null draws a square
    IconShape icon = IconShape::None;  // drawn instead of the sprite when set
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    glm::vec2 size{1.f, 1.f};  // local units, Sliced mode

    // The local size the sprite covers in its current draw mode.
    glm::vec2 DrawSize() const;
    void Draw(RenderContext& ctx) const override;
};

}  // namespace engine

ZARNEL_ENUM(engine::SpriteDrawMode, {"Simple", engine::SpriteDrawMode::Simple},
            {"Sliced", engine::SpriteDrawMode::Sliced});
