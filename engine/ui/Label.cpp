/*
 * Lays out rich text in the label's rect, measures it for layout, finds links under a screen point
 * and emits one quad per visible glyph. Drawing and link lookup share one cached layout through
 * EnsureLayout, while MeasureAt has a cache of its own, so asking for a preferred size does not
 * disturb the layout being drawn.
 */
#include "engine/ui/Label.h"

#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(Label, "Label") {
    b.Base<Graphic>()
        .Field("text", &Label::text)
        .Field("fontSize", &Label::fontSize)
        .Field("bold", &Label::bold)
        .Field("italic", &Label::italic)
        .Field("richText", &Label::richText)
        .Field("wrap", &Label::wrap)
        .Field("alignment", &Label::alignment)
        .Field("verticalAlignment", &Label::verticalAlignment)
        .Field("lineSpacing", &Label::lineSpacing);
}

namespace {
// The slant of <i>: x moves this much per unit of height above the baseline.
constexpr float kItalicSlant = 0.2f;
}  // namespace

RichTextSettings Label::Settings(float pixelScale) const {
    return {fontSize, bold, italic, richText, wrap, alignment, verticalAlignment, lineSpacing, pixelScale};
}

float Label::CanvasScale() const {
    const RectTransform* rt = rectTransform();
    const Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    return canvas ? canvas->ScaleFactor() : 1.f;
}

void Label::EnsureLayout(float pixelScale) {
    const RectTransform* rt = rectTransform();
    const UiRect rect = rt ? rt->rect() : UiRect{};
    const RichTextSettings s = Settings(pixelScale);
    // Rebuilds only when the text, settings (pixel scale included) or rect differ from the last
    // build, or when the layout reports that it is no longer current. Any new input to Build must
    // be added to this test, or changes to it would go unnoticed.
    if (laidOut_ && laidText_ == text && laidSettings_ == s && laidRect_ == rect && layout_.Current()) return;
    laidText_.assign(text);
    laidSettings_ = s;
    laidRect_ = rect;
    laidOut_ = true;
    layout_.Build(text, s, rect);
}

const RichTextLayout& Label::Layout() {
    EnsureLayout(CanvasScale());
    return layout_;
}

const glm::vec2& Label::MeasureAt(float width) {
    const RichTextSettings s = Settings(CanvasScale());
    // Holds one result, so alternating between two widths measures again each time.
    if (measuredWidth_ != width || measuredText_ != text || !(measuredSettings_ == s)) {
        measuredText_.assign(text);
        measuredSettings_ = s;
        measuredWidth_ = width;
        measured_ = measure_.Measure(text, s, width);
    }
    return measured_;
}

float Label::PreferredWidth() {
    const RectTransform* rt = rectTransform();
    // Measured at the rect's present width, or 0 without a RectTransform.
    return MeasureAt(rt ? rt->rect().size.x : 0.f).x;
}

float Label::PreferredHeight(float width) { return MeasureAt(width).y; }

int Label::FindIntersectingLink(glm::vec2 screen) {
    const RectTransform* rt = rectTransform();
    glm::vec2 local;
    if (!rt || !rt->ScreenPointToLocal(screen, local)) return -1;
    return Layout().LinkAt(local);
}

std::string Label::LinkIdAt(glm::vec2 screen) {
    const int i = FindIntersectingLink(screen);
    // A non-negative index means FindIntersectingLink has just brought layout_ up to date, so it
    // can be read directly.
    return i < 0 ? std::string() : layout_.links()[static_cast<std::size_t>(i)];
}

void Label::Populate(UiDrawContext& ctx) {
    EnsureLayout(ctx.canvas.ScaleFactor());
    Color base = DrawColor();
    base.a *= ctx.alpha;
    // A fully transparent label stops here, before the layout is marked as drawn.
    if (base.a <= 0.f) return;
    layout_.MarkDrawn();
    const glm::mat4 model = transform().localToWorldMatrix();
    const glm::vec4 shape(kShapeGlyph, 0.f, 0.f, 0.f);
    const Material& material = drawMaterial();
    const Color& t = tint();
    for (const RichGlyph& g : layout_.glyphs()) {
        if (!g.texture || g.dropped) continue;
        // A glyph's own colour replaces the label's rgb but still takes the tint, so state fades
        // show on coloured text. Its alpha multiplies the combined one: 0.5 under 0.8 draws at
        // 0.4.
        const glm::vec4 c = g.hasColor
                                ? glm::vec4(g.color.r * t.r, g.color.g * t.g, g.color.b * t.b, g.color.a * base.a)
                                : base.ToVec4();
        const float slant = g.italic ? kItalicSlant : 0.f;
        // Shears about the baseline: ink from 5 below the pen to 20 above it shifts by -1 at the
        // bottom and +4 at the top.
        const float bottom = (g.inkMin.y - g.pen.y) * slant, top = (g.inkMax.y - g.pen.y) * slant;
        const glm::vec3 corners[4] = {
            glm::vec3(model * glm::vec4(g.inkMin.x + bottom, g.inkMin.y, 0.f, 1.f)),
            glm::vec3(model * glm::vec4(g.inkMax.x + bottom, g.inkMin.y, 0.f, 1.f)),
            glm::vec3(model * glm::vec4(g.inkMax.x + top, g.inkMax.y, 0.f, 1.f)),
            glm::vec3(model * glm::vec4(g.inkMin.x + top, g.inkMax.y, 0.f, 1.f)),
        };
        ctx.list.Quad(material, StencilMode::None, corners, c, shape, g.inkMax - g.inkMin, g.texture, g.uv);
    }
}

}  // namespace engine
