/*
 * Turns tagged text into positioned glyphs in four passes that must run in order: Parse strips the
 * tags and gives each glyph a style index, Shape turns styles into font metrics and advances,
 * Break cuts the glyphs into lines, and Place gives them pens inside a rect. The passes share the
 * layout's member vectors: glyphStyle_ runs parallel to glyphs_, and metrics_ to styles_, so a
 * change to one must keep its partner in step. Build and Measure both start over from Parse and
 * overwrite the same state, so measuring with an object discards the layout it held.
 */
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "engine/render/Font.h"

namespace engine {
namespace {

// A newline is left out because Break ends the line there itself; other Unicode spaces give no
// place to wrap.
bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Removes one matching pair of quotes; with mismatched quotes the value stays as written. The
// length test keeps a lone quote from counting as both ends of a pair.
std::string_view Unquote(std::string_view s) {
    s = Trim(s);
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        s = s.substr(1, s.size() - 2);
    return s;
}

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Takes a name in any case, or # with six or eight hex digits; `out` is written only on success.
// "#FF8000" gives 1, 0.502, 0 and alpha 1.
bool ParseColor(std::string_view v, Color& out) {
    static constexpr struct {
        const char* name;
        Color color;
    } kNamed[] = {{"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},
                  {"red", {1, 0, 0, 1}},       {"green", {0, 1, 0, 1}},
                  {"blue", {0, 0, 1, 1}},      {"yellow", {1, 0.92f, 0.016f, 1}},
                  {"orange", {1, 0.5f, 0, 1}}, {"purple", {0.63f, 0.125f, 0.94f, 1}}};
    for (const auto& n : kNamed)
        if (SameName(v, n.name)) {
            out = n.color;
            return true;
        }
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return false;
    float ch[4] = {1.f, 1.f, 1.f, 1.f};
    // Seven characters give k = 0 to 2, so alpha keeps its preset 1; nine give k = 0 to 3 and read
    // alpha too.
    for (std::size_t k = 0; k * 2 + 1 < v.size(); ++k) {
        const int hi = Hex(v[1 + 2 * k]), lo = Hex(v[2 + 2 * k]);
        if (hi < 0 || lo < 0) return false;
        ch[k] = static_cast<float>(hi * 16 + lo) / 255.f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

// The whole value must be a number: "12px" fails because parsing stops early, and "inf" parses but
// is not finite. `out` may have been written even on failure, so callers must test the result.
bool ParseNumber(std::string_view v, float& out) {
    v = Trim(v);
    const auto r = std::from_chars(v.data(), v.data() + v.size(), out);
    return r.ec == std::errc() && r.ptr == v.data() + v.size() && std::isfinite(out);
}

}  // namespace

// False means "not a tag", and Parse then shows the characters as text. Each branch therefore does
// its checks before it touches a depth, a stack or links_, so a refused tag changes nothing.
bool RichTextLayout::ApplyTag(std::string_view tag, const RichTextSettings& s) {
    tag = Trim(tag);
    const bool closing = !tag.empty() && tag[0] == '/';
    if (closing) tag.remove_prefix(1);
    const std::size_t eq = tag.find('=');
    const std::string_view name = Trim(tag.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : Unquote(tag.substr(eq + 1));
    if (closing && eq != std::string_view::npos) return false;
    // A reference into styles_, which the push_back at the end may move; it must not be read after
    // that.
    const Style& outer = styles_.back();
    Style next = outer;
    if (SameName(name, "b")) {
        if (eq != std::string_view::npos) return false;
        // Counts nesting, so the inner close of two nested tags leaves the text bold; a surplus
        // close stops at 0. The label's own bold setting can't be switched off by a tag.
        boldDepth_ = closing ? std::max(0, boldDepth_ - 1) : boldDepth_ + 1;
        next.bold = s.bold || boldDepth_ > 0;
    } else if (SameName(name, "i")) {
        if (eq != std::string_view::npos) return false;
        italicDepth_ = closing ? std::max(0, italicDepth_ - 1) : italicDepth_ + 1;
        next.italic = s.italic || italicDepth_ > 0;
    } else if (SameName(name, "color")) {
        if (closing) {
            if (!colorStack_.empty()) colorStack_.pop_back();
        } else {
            Color c;
            if (!ParseColor(value, c)) return false;
            colorStack_.push_back(c);
        }
        next.hasColor = !colorStack_.empty();
        next.color = next.hasColor ? colorStack_.back() : Color::White();
    } else if (SameName(name, "size")) {
        if (closing) {
            if (!sizeStack_.empty()) sizeStack_.pop_back();
        } else {
            std::string_view v = value;
            const bool percent = !v.empty() && v.back() == '%';
            if (percent) v.remove_suffix(1);
            float n = 0.f;
            if (!ParseNumber(v, n) || n <= 0.f) return false;
            // A percentage is of the size in force here, not of the label's: with 40 outside, 50%
            // gives 20, and 50% inside that gives 10. The result is stored, so a close returns to
            // the exact outer size.
            sizeStack_.push_back(percent ? outer.size * n / 100.f : n);
        }
        next.size = sizeStack_.empty() ? s.fontSize : sizeStack_.back();
    } else if (SameName(name, "link")) {
        if (closing) {
            if (!linkStack_.empty()) linkStack_.pop_back();
        } else {
            // Each opening tag gets its own index, even when an id repeats. Ids stay in links_
            // after the close because glyphs refer to them by index.
            links_.emplace_back(value);
            linkStack_.push_back(static_cast<int>(links_.size()) - 1);
        }
        next.link = linkStack_.empty() ? -1 : linkStack_.back();
    } else {
        return false;
    }
    // A style no glyph uses yet is replaced rather than kept.
    if (glyphStyle_.empty() || glyphStyle_.back() != static_cast<int>(styles_.size()) - 1)
        styles_.back() = next;
    else
        styles_.push_back(next);
    return true;
}

void RichTextLayout::Parse(std::string_view text, const RichTextSettings& s) {
    glyphs_.clear();
    glyphStyle_.clear();
    styles_.clear();
    links_.clear();
    boldDepth_ = italicDepth_ = 0;
    sizeStack_.clear();
    colorStack_.clear();
    linkStack_.clear();
    // The label's own style is always entry 0, so styles_.back() is valid in ApplyTag and Break
    // has a style for empty text.
    styles_.push_back({s.fontSize, s.bold, s.italic, false, Color::White(), -1});
    for (std::size_t i = 0; i < text.size();) {
        if (s.richText && text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            // On failure only the '<' becomes a glyph and scanning goes on right behind it. In "a
            // < b <b>c" the first '<' pairs with the only '>' and is refused, yet the real tag is
            // still found later.
            if (close != std::string_view::npos && ApplyTag(text.substr(i + 1, close - i - 1), s)) {
                i = close + 1;
                continue;
            }
        }
        RichGlyph g;
        g.codepoint = DecodeUtf8(text, i);
        glyphs_.push_back(g);
        glyphStyle_.push_back(static_cast<int>(styles_.size()) - 1);
    }
}

void RichTextLayout::Shape(const RichTextSettings& s) {
    Font* font = Font::Default();
    // Taken before the atlases are fetched, so a release caused by this very pass also makes
    // Current() false.
    shapedUnder_ = Font::Releases();
    metrics_.resize(styles_.size());
    for (std::size_t i = 0; i < styles_.size(); ++i) {
        const Style& st = styles_[i];
        if (font) {
            // Glyphs are rasterised at screen size and scaled back to reference pixels: size 36 at
            // pixelScale 1.5 asks for 54 pixels, and an atlas of that size gets the scale 36 / 54
            // = 0.667.
            GlyphAtlas& atlas =
                font->Atlas(std::max(4, static_cast<int>(std::lround(st.size * s.pixelScale))), st.bold);
            metrics_[i] = {&atlas, st.size / static_cast<float>(atlas.pixelSize())};
        } else {
            metrics_[i] = {nullptr, 0.f};
        }
    }
    for (std::size_t i = 0; i < glyphs_.size(); ++i) {
        RichGlyph& g = glyphs_[i];
        const Style& st = styles_[static_cast<std::size_t>(glyphStyle_[i])];
        const Metrics& m = metrics_[static_cast<std::size_t>(glyphStyle_[i])];
        g.italic = st.italic;
        g.hasColor = st.hasColor;
        g.color = st.color;
        g.link = st.link;
        g.advance = 0.f;
        g.inkMin = g.inkMax = {0.f, 0.f};
        g.texture = nullptr;
        if (!m.atlas || g.codepoint == U'\n') continue;
        // Copied: the atlas's table may grow (and move) on the next lookup.
        const Glyph glyph = m.atlas->Get(g.codepoint);
        g.advance = glyph.advance * m.scale;
        // Kerning goes into the previous glyph's advance, already set by this left-to-right pass.
        // It needs both glyphs in one style, since the pair is looked up in a single atlas.
        if (i > 0 && glyphStyle_[i - 1] == glyphStyle_[i] && glyphs_[i - 1].codepoint != U'\n')
            glyphs_[i - 1].advance += m.atlas->Kerning(glyphs_[i - 1].codepoint, g.codepoint) * m.scale;
        if (glyph.size.x > 0.f) {
            g.inkMin = glyph.offset * m.scale;
            g.inkMax = g.inkMin + glyph.size * m.scale;
            g.uv = glyph.uv;
            g.texture = &m.atlas->texture();
        }
    }
}

// Fills lines_ with half-open glyph ranges, wrapping greedily. It resets lines_ and the dropped
// flags and leaves the advances alone, so it can run again after one Shape, as Measure does.
void RichTextLayout::Break(bool wrap, float width) {
    lines_.clear();
    const int n = static_cast<int>(glyphs_.size());
    auto widthOf = [this](int from, int to) {
        float w = 0.f;
        for (int k = from; k < to; ++k) w += glyphs_[static_cast<std::size_t>(k)].advance;
        return w;
    };
    // lastBreak is the index just after the latest space on this line, or -1 when there is none.
    int start = 0, lastBreak = -1;
    float x = 0.f;
    for (int i = 0; i < n; ++i) {
        RichGlyph& g = glyphs_[static_cast<std::size_t>(i)];
        g.dropped = false;
        if (g.codepoint == U'\n') {
            lines_.push_back({start, i, x});
            g.dropped = true;
            start = i + 1;
            x = 0.f;
            lastBreak = -1;
            continue;
        }
        // Spaces never start a new line; they hang over the edge. `i > start` keeps at least one
        // glyph on a line even at width 0, and the small tolerance absorbs rounding when the text
        // just fits.
        if (wrap && !IsSpace(g.codepoint) && i > start && x + g.advance > width + 1e-3f) {
            // Wraps at the last space and drops the spaces before it from the line's width. With
            // advances of 10 and width 50, "ab cdef" overflows at 'e': the line is {0, 3} with
            // width 20, and "cd" moves down, so x restarts at 20.
            if (lastBreak > start) {
                int inkEnd = lastBreak;
                while (inkEnd > start && IsSpace(glyphs_[static_cast<std::size_t>(inkEnd - 1)].codepoint))
                    glyphs_[static_cast<std::size_t>(--inkEnd)].dropped = true;
                lines_.push_back({start, lastBreak, widthOf(start, inkEnd)});
                start = lastBreak;
                x = widthOf(start, i);
            } else {
                // A word wider than the line is cut before this glyph.
                lines_.push_back({start, i, x});
                start = i;
                x = 0.f;
            }
            lastBreak = -1;
        }
        x += g.advance;
        if (IsSpace(g.codepoint)) lastBreak = i + 1;
    }
    // Pushed even when empty, so empty text has one line and a trailing newline adds another.
    // Trailing spaces here, as before a newline, still count in the width.
    lines_.push_back({start, n, x});

    // Grows the line to fit its largest style. Descent is negative, hence min. Sizes 20 and 40
    // without a font give ascent 32, descent -8 and height 48.
    auto take = [this](RichLine& line, std::size_t style) {
        const Metrics& m = metrics_[style];
        const float size = styles_[style].size;
        // Without a font, the proportions the atlas would give by default.
        line.ascent = std::max(line.ascent, m.atlas ? m.atlas->ascent() * m.scale : 0.8f * size);
        line.descent = std::min(line.descent, m.atlas ? m.atlas->descent() * m.scale : -0.2f * size);
        line.height = std::max(line.height, m.atlas ? m.atlas->lineHeight() * m.scale : 1.2f * size);
    };
    for (RichLine& line : lines_) {
        line.ascent = line.descent = line.height = 0.f;
        if (line.end > line.first) {
            for (int k = line.first; k < line.end; ++k)
                take(line, static_cast<std::size_t>(glyphStyle_[static_cast<std::size_t>(k)]));
        } else {
            // An empty line is as high as the style it stands in.
            const int at = std::min(line.first, n - 1);
            // After a trailing newline, line.first equals n, so the index is clamped to that
            // newline's style; without glyphs it is -1 and style 0 serves.
            take(line, at >= 0 ? static_cast<std::size_t>(glyphStyle_[static_cast<std::size_t>(at)]) : 0);
        }
    }
}

// Run it once per Shape: the ink boxes are moved by the pen in place, so a second run would shift
// them twice.
void RichTextLayout::Place(const RichTextSettings& s, const UiRect& rect) {
    float height = 0.f, widest = 0.f;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // The block runs from the first line's ascent to the last line's descent, so lineSpacing
        // acts only between lines. Two lines of size 10 without a font at spacing 1 give 8 + 12 +
        // 2 = 22.
        height += i == 0 ? lines_[i].ascent : lines_[i].height * s.lineSpacing;
        widest = std::max(widest, lines_[i].width);
    }
    if (!lines_.empty()) height -= lines_.back().descent;
    float top = rect.max().y;
    if (s.verticalAlignment == VerticalAlign::Middle) top = rect.center().y + 0.5f * height;
    if (s.verticalAlignment == VerticalAlign::Bottom) top = rect.min.y + height;
    float baseline = top;
    for (std::size_t li = 0; li < lines_.size(); ++li) {
        RichLine& line = lines_[li];
        baseline -= li == 0 ? line.ascent : line.height * s.lineSpacing;
        line.baseline = baseline;
        float x = rect.min.x;
        if (s.alignment == TextAlign::Center) x = rect.center().x - 0.5f * line.width;
        if (s.alignment == TextAlign::Right) x = rect.max().x - line.width;
        for (int k = line.first; k < line.end; ++k) {
            RichGlyph& g = glyphs_[static_cast<std::size_t>(k)];
            g.pen = {x, baseline};
            g.line = static_cast<int>(li);
            g.inkMin += g.pen;
            g.inkMax += g.pen;
            // Dropped spaces get a pen but take no room, matching the width Break stored.
            if (!g.dropped) x += g.advance;
        }
    }
    size_ = {widest, height};
}

void RichTextLayout::Build(std::string_view text, const RichTextSettings& settings, const UiRect& rect) {
    Parse(text, settings);
    Shape(settings);
    Break(settings.wrap, rect.size.x);
    Place(settings, rect);
}

// Returns the widest line without wrapping as x and the height wrapped at `width` as y, hence two
// Break passes over one Shape.
glm::vec2 RichTextLayout::Measure(std::string_view text, const RichTextSettings& settings, float width) {
    Parse(text, settings);
    Shape(settings);
    Break(false, 0.f);
    float widest = 0.f;
    for (const RichLine& line : lines_) widest = std::max(widest, line.width);
    Break(settings.wrap, width);
    // The rect's zero height only moves the baselines; size_ comes from the lines alone.
    Place(settings, {{0.f, 0.f}, {width, 0.f}});
    return {widest, size_.y};
}

// Once false, the atlas and texture pointers kept by Shape can't be relied on, and the text must
// be built again.
bool RichTextLayout::Current() const { return shapedUnder_ == Font::Releases(); }

void RichTextLayout::MarkDrawn() const {
    for (const Metrics& m : metrics_)
        if (m.atlas) m.atlas->MarkDrawn();
}

// `local` is in the space of the rect given to Build. The hit box is the glyph's advance by the
// line's full ascent and descent, so spaces inside a link count as well.
int RichTextLayout::LinkAt(glm::vec2 local) const {
    for (const RichGlyph& g : glyphs_) {
        // Newlines belong to no line's range, so Place never gave them a pen or a line index.
        if (g.link < 0 || g.dropped || g.codepoint == U'\n') continue;
        const RichLine& line = lines_[static_cast<std::size_t>(g.line)];
        if (local.x >= g.pen.x && local.x <= g.pen.x + g.advance && local.y >= line.baseline + line.descent &&
            local.y <= line.baseline + line.ascent)
            return g.link;
    }
    return -1;
}

}  // namespace engine
