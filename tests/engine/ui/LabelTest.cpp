// Rich-text labels: tags, wrapping, kept spaces, fallback symbols, links.
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Text.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UiTestSupport.h"
#include "tests/support/ScopedAtlasBudget.h"

using engine::Label;
using engine::RichGlyph;

namespace {

class LabelTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        font = engine::Font::Default();
        if (!font) GTEST_SKIP() << "no font installed (fonts-inter or fonts-dejavu-core)";
        canvas = MakeCanvas();
    }
    Label* MakeLabel(const std::string& text, glm::vec2 size, float fontSize = 40.f) {
        auto* label = MakeRect("Label", *canvas, {0, 0}, size)->gameObject().AddComponent<Label>();
        label->text = text;
        label->fontSize = fontSize;
        canvas->UpdateLayout();
        return label;
    }
    // Width of plain text by the engine's own measure, at the on-screen em.
    float Measure(const std::string& text, float fontSize = 40.f, bool bold = false) {
        engine::GlyphAtlas& atlas = font->Atlas(static_cast<int>(fontSize * canvas->ScaleFactor() + 0.5f), bold);
        return engine::MeasureLine(atlas, text) * fontSize / static_cast<float>(atlas.pixelSize());
    }
    // The drawn characters of one laid-out line (ASCII only).
    static std::string LineText(const engine::RichTextLayout& layout, int line) {
        std::string s;
        const engine::RichLine& l = layout.lines()[static_cast<std::size_t>(line)];
        for (int i = l.first; i < l.end; ++i) {
            const RichGlyph& g = layout.glyphs()[static_cast<std::size_t>(i)];
            if (!g.dropped && g.codepoint < 128) s.push_back(static_cast<char>(g.codepoint));
        }
        return s;
    }
    engine::Font* font = nullptr;
    engine::Canvas* canvas = nullptr;
};

// Lines break before the word that would not fit, dropping the spaces at
// the break; a word wider than the label breaks between letters; every
// other space counts, trailing ones included.
TEST_F(LabelTest, WrapsAndKeepsSpaces) {
    const float wordsWidth = Measure("aaa bbb") + 1.f;
    Label* label = MakeLabel("aaa bbb ccc", {wordsWidth, 400});
    const engine::RichTextLayout& wrapped = label->Layout();
    ASSERT_EQ(wrapped.lines().size(), 2u);
    EXPECT_EQ(LineText(wrapped, 0), "aaa bbb");
    EXPECT_EQ(LineText(wrapped, 1), "ccc");
    EXPECT_NEAR(wrapped.lines()[0].width, Measure("aaa bbb"), 0.5f) << "the space at the break is not counted";

    label->text = "abcdefghijkl";
    const float narrow = Measure("abcd") + 1.f;
    label->GetComponent<engine::RectTransform>()->sizeDelta.x = narrow;
    canvas->UpdateLayout();
    const engine::RichTextLayout& letters = label->Layout();
    EXPECT_GE(letters.lines().size(), 3u);
    for (const engine::RichLine& line : letters.lines()) EXPECT_LE(line.width, narrow);

    label->wrap = false;
    label->text = "ab  \n\ncd";
    const engine::RichTextLayout& breaks = label->Layout();
    ASSERT_EQ(breaks.lines().size(), 3u);
    EXPECT_NEAR(breaks.lines()[0].width, Measure("ab  "), 0.5f) << "spaces before a newline count";
    EXPECT_GT(breaks.lines()[1].height, 0.f) << "an empty line keeps its height";
    EXPECT_LT(breaks.lines()[2].baseline, breaks.lines()[1].baseline);

    // "CONFIRM ? " (a trailing space) is wider than "CONFIRM ?", and centring
    // takes the space into account.
    label->text = "CONFIRM ?";
    const float plainStart = label->Layout().glyphs()[0].pen.x;
    const float plainWidth = label->Layout().size().x;
    label->text = "CONFIRM ? ";
    EXPECT_EQ(label->text, "CONFIRM ? ");
    EXPECT_NEAR(label->Layout().size().x - plainWidth, Measure(" "), 0.5f);
    EXPECT_NEAR(plainStart - label->Layout().glyphs()[0].pen.x, 0.5f * Measure(" "), 0.5f);
}

// Each tag changes what it names; unknown or malformed tags stay text.
TEST_F(LabelTest, TagsStyleTheirSpans) {
    Label* label = MakeLabel("<b>B</b>r<color=#FF000080>c</color><size=80>S</size><i>i</i>", {800, 200});
    const auto& g = label->Layout().glyphs();
    ASSERT_EQ(g.size(), 5u);
    EXPECT_NE(g[0].texture, g[1].texture) << "bold comes from the bold face's atlas";
    EXPECT_TRUE(g[2].hasColor);
    EXPECT_EQ(g[2].color, engine::Color(1.f, 0.f, 0.f, 128.f / 255.f));
    EXPECT_FALSE(g[1].hasColor);
    EXPECT_GT(g[3].inkMax.y - g[3].inkMin.y, 1.5f * (g[1].inkMax.y - g[1].inkMin.y)) << "<size=80> is twice 40";
    EXPECT_TRUE(g[4].italic);
    EXPECT_FALSE(g[3].italic);

    label->text = "<u>x</u> <color=#GG0000>y";
    EXPECT_EQ(label->Layout().glyphs().size(), label->text.size()) << "shown as written";
    label->richText = false;
    label->text = "<b>z</b>";
    EXPECT_EQ(label->Layout().glyphs().size(), 8u);
}

// A symbol the main font may lack (the bullet of "• PULSATING •") is drawn
// from a fallback font, not left out.
TEST_F(LabelTest, SymbolsComeFromAFallbackFont) {
    Label* label = MakeLabel("\u2022 PULSATING \u2022", {800, 200});
    const auto& g = label->Layout().glyphs();
    ASSERT_EQ(g.front().codepoint, U'\u2022');
    EXPECT_NE(g.front().texture, nullptr);
    EXPECT_GT(g.front().advance, 0.f);
    EXPECT_EQ(g.back().codepoint, U'\u2022');
}

// The link under a screen point, with the text's own measure telling where
// each span starts; the lookup follows the label when it moves and when the
// screen (so the canvas scale) changes.
TEST_F(LabelTest, FindsTheLinkUnderAPoint) {
    Label* label = MakeLabel("Read the <link=\"https://example.org/terms\">terms</link> or <link=rules>rules</link>.",
                             {1000, 300});
    label->alignment = engine::TextAlign::Left;
    label->verticalAlignment = engine::VerticalAlign::Top;
    label->wrap = false;
    auto check = [&](glm::vec2 offset, const char* when) {
        canvas->UpdateLayout();
        const float scale = canvas->ScaleFactor();
        const glm::vec2 centre = 0.5f * glm::vec2(engine::Screen::width(), engine::Screen::height());
        const engine::RichLine& line = label->Layout().lines()[0];
        const float y = line.baseline + 0.3f * line.ascent;  // local, inside the text's line
        const float left = -500.f;
        const float termsStart = left + Measure("Read the "), termsEnd = left + Measure("Read the terms");
        const float rulesStart = left + Measure("Read the terms or ");
        struct Probe {
            float x, y;
            int link;
            const char* id;
        };
        const Probe probes[] = {
            {left + 5.f, y, -1, ""},
            {termsStart + 3.f, y, 0, "https://example.org/terms"},
            {termsEnd - 3.f, y, 0, "https://example.org/terms"},
            {termsEnd + 3.f, y, -1, ""},
            {rulesStart + 3.f, y, 1, "rules"},
            {termsStart + 3.f, y + 100.f, -1, ""},  // above the line
        };
        for (const Probe& p : probes) {
            const glm::vec2 screen = centre + (offset + glm::vec2(p.x, p.y)) * scale;
            EXPECT_EQ(label->FindIntersectingLink(screen), p.link) << when << " at " << p.x << ", " << p.y;
            EXPECT_EQ(label->LinkIdAt(screen), p.id) << when;
        }
    };
    check({0.f, 0.f}, "in place");
    label->GetComponent<engine::RectTransform>()->anchoredPosition = {40.f, -300.f};
    check({40.f, -300.f}, "moved");
    engine::Screen::SetSize(540, 960);
    check({40.f, -300.f}, "on a half-size screen");
}

// A label keeps its glyphs' atlas textures from frame to frame. Once the
// font's budget has released them, its next draw lays out again from fresh
// atlases: the same quads, and never a texture that is gone (each drawn
// texture is read here, which AddressSanitizer checks).
TEST_F(LabelTest, DrawsTheSameAfterItsAtlasesAreReleased) {
    const enginetest::ScopedAtlasBudget none(*font, enginetest::ScopedAtlasBudget::kNone);
    Label* label = MakeLabel("Ab<b>c</b> <size=60>d\u2022</size>", {600, 200});
    engine::RenderSystem rs;
    // Each vertex's place and atlas texel, and the size of each drawn texture.
    auto frame = [&rs](bool shown, engine::GameObject& go) {
        go.SetActive(shown);
        rs.Render();
        std::vector<float> drawn;
        for (const engine::Vertex& v : rs.lastFrame().vertices())
            drawn.insert(drawn.end(), {v.position.x, v.position.y, v.uv.x, v.uv.y});
        for (const engine::DrawCommand& cmd : rs.lastFrame().commands())
            if (cmd.texture)
                drawn.insert(drawn.end(),
                             {static_cast<float>(cmd.texture->width()), static_cast<float>(cmd.texture->height())});
        return drawn;
    };
    engine::GameObject& go = label->gameObject();
    frame(false, go);
    frame(false, go);
    ASSERT_EQ(font->AtlasCount(), 0u) << "every atlas two frames undrawn is gone";
    const auto before = frame(true, go);
    ASSERT_GE(before.size(), 5u * 4u * 4u) << "five inked glyphs";
    const std::size_t drawnAtlases = font->AtlasCount();
    EXPECT_GE(drawnAtlases, 3u) << "regular, bold and the larger size";

    for (int i = 0; i < 2; ++i) frame(false, go);
    ASSERT_EQ(font->AtlasCount(), 0u);
    EXPECT_EQ(frame(true, go), before) << "laid out again from fresh atlases";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(frame(true, go), before) << "frame " << i;
    EXPECT_EQ(font->AtlasCount(), drawnAtlases) << "atlases drawn every frame stay, whatever the budget";
}

}  // namespace
