#pragma once
// TextRenderer: a line (or lines, split at '\n') of UTF-8 text in the world.
//
// `fontSize` is the em in world units (before the object's scale); the
// glyphs are rasterised at the em's size in drawable pixels for the current
// view, so text stays crisp at any camera size. `alignment` places each line
// about the object's origin horizontally; `verticalAlignment` places the
// block: Middle centres it on the origin, Baseline puts the first line's
// baseline there, Top and Bottom put the block's edge there.
#include <string>

#include "engine/core/Color.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Text.h"

namespace engine {

enum class TextVerticalAlign { Top, Middle, Baseline, Bottom };

class TextRenderer final : public RendererComponent {
    ZARNEL_COMPONENT(TextRenderer)
public:
    std::string text;
    float fontSize = 1.f;  // world units per em
    Color color = Color::White();
    bool bold = false;
    TextAlign alignment = TextAlign::Center;
    TextVerticalAlign verticalAlignment = TextVerticalAlign::Middle;

    void Draw(RenderContext& ctx) const override;
};

}  // namespace engine

ZARNEL_ENUM(engine::TextVerticalAlign, {"Top", engine::TextVerticalAlign::Top},
            {"Middle", engine::TextVerticalAlign::Middle}, {"Baseline", engine::TextVerticalAlign::Baseline},
            {"Bottom", engine::TextVerticalAlign::Bottom});
