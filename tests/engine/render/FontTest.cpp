#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Text.h"

using engine::DecodeUtf8;
using engine::Font;
using engine::GlyphAtlas;

namespace {

TEST(Utf8Decode, ValidAndMalformedSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    const Case cases[] = {
        {"Zarnel", U"Zarnel"},
        {"\xE2\x80\xA2 ok", U"\u2022 ok"},        // bullet
        {"\xF0\x9F\x8E\xAE", U"\U0001F3AE"},      // four bytes
        {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate is not text
        {"ab\xE2\x80", U"ab\uFFFD\uFFFD"},        // cut short at the end
        {"\xFF", U"\uFFFD"},
    };
    for (const Case& c : cases) {
        std::u32string got;
        for (std::size_t i = 0; i < c.bytes.size();) got.push_back(DecodeUtf8(c.bytes, i));
        EXPECT_EQ(got, c.expected) << "bytes of length " << c.bytes.size();
    }
}

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = Font::Default();
        // A skip in SetUp also skips the test body, so the tests can use `font` without a null
        // check.
        if (!font) GTEST_SKIP() << "no font installed (fonts-inter or fonts-dejavu-core)";
    }
    Font* font = nullptr;
};

TEST_F(FontTest, DefaultIsInterOrDejaVu) {
    EXPECT_TRUE(font->family() == "Inter" || font->family() == "DejaVu Sans") << font->family();
    EXPECT_FALSE(font->file(false).empty());
}

// Glyphs have ink where letters do; the bullet is drawn (by the font or a
// fallback) rather than left blank; measuring adds advances.
TEST_F(FontTest, GlyphsMetricsAndSymbols) {
    GlyphAtlas& atlas = font->Atlas(32);
    EXPECT_GT(atlas.ascent(), 0.f);
    EXPECT_LT(atlas.descent(), 0.f);
    // This reference is used again after further Get calls, so adding glyphs must not move those
    // already in the atlas.
    const engine::Glyph& a = atlas.Get(U'A');
    EXPECT_GT(a.size.x, 0.f);
    EXPECT_GT(a.advance, 0.f);
    EXPECT_NEAR(a.offset.y, 0.f, 1.5f) << "capitals sit on the baseline";
    const engine::Glyph& g = atlas.Get(U'g');
    EXPECT_LT(g.offset.y, 0.f) << "descenders go below it";
    const engine::Glyph& bullet = atlas.Get(U'\u2022');
    EXPECT_GT(bullet.size.x, 0.f);
    EXPECT_EQ(atlas.Get(U' ').size.x, 0.f);
    EXPECT_GT(atlas.Get(U' ').advance, 0.f);

    const float one = engine::MeasureText(atlas, "A");
    const float two = engine::MeasureText(atlas, "AA");
    EXPECT_NEAR(two, 2.f * one, 2.f);
    // The width of several lines is that of the widest, here "AA".
    EXPECT_FLOAT_EQ(engine::MeasureText(atlas, "AA\nA"), engine::MeasureLine(atlas, "AA"));

    // The ink is in the atlas texture, not just in the metrics.
    int inked = 0;
    const engine::Texture& tex = atlas.texture();
    // `uv` is in texels, with x and y as the first corner and z and w as the end, which is not
    // included. The texture has one byte per texel, row after row.
    for (int y = static_cast<int>(a.uv.y); y < static_cast<int>(a.uv.w); ++y)
        for (int x = static_cast<int>(a.uv.x); x < static_cast<int>(a.uv.z); ++x)
            inked += tex.data()[static_cast<std::size_t>(y) * tex.width() + x] > 128;
    EXPECT_GT(inked, 10);
}

TEST_F(FontTest, BoldIsWiderAndAtlasesArePerSize) {
    GlyphAtlas& regular = font->Atlas(40, false);
    GlyphAtlas& bold = font->Atlas(40, true);
    EXPECT_NE(&regular, &bold);
    EXPECT_EQ(&font->Atlas(40, false), &regular);
    EXPECT_GE(engine::MeasureText(bold, "Level"), engine::MeasureText(regular, "Level"));
}

// Descriptors of this process open on font files.
int OpenFontFiles() {
    int n = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code lec;
        const std::string ext = std::filesystem::read_symlink(it->path(), lec).extension().string();
        n += ext == ".ttf" || ext == ".otf" || ext == ".ttc";
    }
    return n;
}

// A scale effect passes through many sizes, each an atlas of its own, with
// symbols from a fallback font: no size keeps a font file open, and each
// size draws as one opened alone would.
TEST_F(FontTest, EverySizeReadsTheFontFromMemoryWithNoFileOpen) {
    const int before = OpenFontFiles();
    for (int size = 5; size < 140; size += 3) {
        GlyphAtlas& atlas = font->Atlas(size, size % 2 == 0);
        EXPECT_GT(atlas.Get(U'W').size.x, 0.f) << size;
        EXPECT_GT(atlas.Get(U'\u2022').size.x, 0.f) << size;
    }
    EXPECT_EQ(OpenFontFiles(), before);
    EXPECT_EQ(before, 0);
    // Rasterised from the shared bytes, a size measures as its em says.
    GlyphAtlas& big = font->Atlas(96);
    GlyphAtlas& small = font->Atlas(48);
    EXPECT_NEAR(engine::MeasureText(big, "Level"), 2.f * engine::MeasureText(small, "Level"), 4.f);
}

// Trim lets the least recently drawn atlases go while the budget is passed,
// never one drawn in the frame it ends or the one before; an atlas asked
// for again is made afresh and draws as before.
TEST_F(FontTest, TrimReleasesTheLeastRecentlyDrawnOverTheBudget) {
    std::string error;
    std::unique_ptr<Font> own = Font::Open(font->family(), &error);
    ASSERT_TRUE(own) << error;
    own->SetBudget({2, SIZE_MAX, 2});
    const std::uint64_t releasesBefore = Font::Releases();
    const engine::Glyph w = own->Atlas(10).Get(U'W');
    own->Atlas(11);
    EXPECT_EQ(own->Trim(), 0u) << "both drawn in the frame before";
    own->Atlas(12);
    own->Atlas(10);
    EXPECT_EQ(own->Trim(), 1u) << "three live: 11 has gone two frames undrawn";
    EXPECT_EQ(own->AtlasCount(), 2u);
    for (int size : {13, 14, 15}) own->Atlas(size).MarkDrawn();
    EXPECT_EQ(own->Trim(), 2u) << "10 and 12 go; over the budget still, but the rest were drawn last frame";
    EXPECT_EQ(own->AtlasCount(), 3u);
    EXPECT_EQ(Font::Releases(), releasesBefore + 3);
    const engine::Glyph again = own->Atlas(10).Get(U'W');
    EXPECT_EQ(again.size, w.size);
    EXPECT_EQ(again.offset, w.offset);
    EXPECT_EQ(again.advance, w.advance);

    // A byte budget of one atlas's pixels, with the frame count to wait longer.
    own->SetBudget({SIZE_MAX, own->Atlas(10).Bytes(), 4});
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(own->Trim(), 0u) << "frame " << frame << ": not idle long enough";
    EXPECT_EQ(own->Trim(), 3u) << "13, 14 and 15 four frames undrawn; 10 three";
    EXPECT_EQ(own->AtlasCount(), 1u);
    EXPECT_EQ(own->AtlasBytes(), own->Atlas(10).Bytes());
}

// A headless run releases atlases too: the null backend, which holds no
// copies, still takes the ids of their textures, so the list of destroyed
// textures does not grow with every release.
TEST_F(FontTest, TheNullBackendTakesTheIdsOfReleasedAtlasTextures) {
    std::string error;
    std::unique_ptr<Font> own = Font::Open(font->family(), &error);
    ASSERT_TRUE(own) << error;
    own->SetBudget({0, 0, 2});
    own->Atlas(20);
    own->Trim();
    ASSERT_EQ(own->Trim(), 1u);
    engine::Renderer::Get().Render({}, engine::DrawList());
    EXPECT_TRUE(engine::Texture::TakeReleased().empty());
}

// DrawText lays out glyph quads on the baseline with the pen returned for
// the next run; centred text straddles the origin.
TEST_F(FontTest, DrawTextPlacesQuadsAndContinuesThePen) {
    GlyphAtlas& atlas = font->Atlas(20);
    engine::DrawList list;
    const engine::Material& m = *engine::Material::Default();
    const glm::vec2 pen = engine::DrawText(list, m, engine::StencilMode::None, atlas, "Hi •", glm::mat4(1.f), 0.5f,
                                           engine::Color::White());
    EXPECT_EQ(list.vertices().size(), 3u * 4u) << "three inked glyphs, the space has none";
    EXPECT_NEAR(pen.x, 0.5f * engine::MeasureText(atlas, "Hi •"), 1e-3f);
    // The quads share one material and one atlas texture, so they go into a single command.
    EXPECT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].texture, &atlas.texture());

    engine::DrawList centred;
    engine::DrawText(centred, m, engine::StencilMode::None, atlas, "WW", glm::mat4(1.f), 1.f, engine::Color::White(),
                     engine::TextAlign::Center);
    float left = 1e9f, right = -1e9f;
    for (const engine::Vertex& v : centred.vertices()) {
        left = std::min(left, v.position.x);
        right = std::max(right, v.position.x);
    }
    EXPECT_NEAR(left, -right, 2.f) << "about as far left of the origin as right of it";
    // Also catches an empty draw list: left would stay at 1e9 and right at -1e9, which the
    // symmetry check above would accept.
    EXPECT_LT(left, -5.f);
}

}  // namespace
