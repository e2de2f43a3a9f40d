#pragma once
// Image: a procedural sprite (engine/render/Sprite.h) or a vector icon
// (VectorIcon.h) filling its rect.
//
// The sprite is drawn at the rect's size in reference pixels, so a
// SlicedBorder keeps its border `thickness` (reference pixels) at any size
// and a RoundedSquare its corner fraction; `preserveAspect` draws it in the
// largest centred square instead (circles stay round). An icon always fits
// the largest centred square. A null sprite draws a plain square; `material`
// (Graphic.h) may give the whole rect a shader of its own (the background).
// Swap the look at run time with `sprite` / `icon` (SetSprite, SetIcon).
#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/VectorIcon.h"

namespace engine {

class Image final : public Graphic {
    ZARNEL_COMPONENT(Image)
public:
    std::shared_ptr<Sprite> sprite;
    IconShape icon = IconShape::None;  // drawn instead of the sprite when set
    bool preserveAspect = false;

    void SetSprite(std::shared_ptr<Sprite> s) {
        sprite = std::move(s);
        icon = IconShape::None;
    }
    void SetIcon(IconShape shape) { icon = shape; }

    void Populate(UiDrawContext& ctx) override;
};

}  // namespace engine
