#pragma once
// Label: rich text in a rect (RichText.h for the tags and the layout rules).
//
// `fontSize` is the em in reference pixels; glyphs are rasterised at the
// canvas's on-screen size (the canvas scale, whole pixels), so labels are
// crisp on any display (a label scaled up by its Transform is stretched).
// `alignment` places each line across the rect, `verticalAlignment` the
// block of lines; with `wrap` lines break at the rect's width. The text is
// laid out again only when something it depends on changed (text, style,
// rect, canvas scale, an atlas released by the font's budget); `text` is a
// plain field, so `label.text = "…"` works.
// `alpha` is the colour's alpha (what the skip button's fades tween).
//
// Links: FindIntersectingLink(screen point, drawable pixels) gives the index
// of the <link> span under the point (-1 for none), LinkIdAt its id.
#include <string>
#include <string_view>

#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace engine {

class Label final : public Graphic {
    ZARNEL_COMPONENT(Label)
public:
    std::string text;
    float fontSize = 36.f;
    bool bold = false;
    bool italic = false;
    bool richText = true;
    bool wrap = true;
    TextAlign alignment = TextAlign::Center;
    VerticalAlign verticalAlignment = VerticalAlign::Middle;
    float lineSpacing = 1.f;

    void SetText(std::string_view t) { text.assign(t); }
    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }

    int FindIntersectingLink(glm::vec2 screen);
    // "" when no link lies under the point.
    std::string LinkIdAt(glm::vec2 screen);
    const std::vector<std::string>& links() { return Layout().links(); }

    // The laid-out text for the current rect and canvas.
    const RichTextLayout& Layout();
    // Layout sizes (reference pixels): the unwrapped width; the height at `width`.
    float PreferredWidth();
    float PreferredHeight(float width);

    void Populate(UiDrawContext& ctx) override;

private:
    RichTextSettings Settings(float pixelScale) const;
    float CanvasScale() const;
    void EnsureLayout(float pixelScale);
    // Unwrapped width and wrapped height at `width`, kept until an input changes.
    const glm::vec2& MeasureAt(float width);

    RichTextLayout layout_, measure_;
    std::string laidText_, measuredText_;
    RichTextSettings laidSettings_, measuredSettings_;
    UiRect laidRect_;
    float measuredWidth_ = -1.f;
    glm::vec2 measured_{0.f};
    bool laidOut_ = false;
};

}  // namespace engine
