#pragma once
// Font and GlyphAtlas: text rasterised by SDL2_ttf into one texture per
// font size, glyph by glyph as text first needs them.
//
// Units: an atlas of pixelSize N holds glyphs rasterised at an em of N
// pixels; every metric here is in those pixels, y up from the baseline.
// Font::Default() is the game's font, found through fontconfig: Inter, else
// DejaVu Sans. A code point the font lacks (a symbol such as "•") comes from
// the first installed font fontconfig says has it; one no font has shows as
// "?" when that exists, else as a blank of the font's space width.
// Each font file is read into memory once, on first use, and every size
// of it is opened from those bytes: scale effects make a new atlas per
// pixel size, and an open file per size would grow without end.
// CPU only: measuring works headless; the GL backend uploads the atlas
// texture when it changes. Main thread only.
//
// Atlases are a cache under a budget (AtlasBudget): every screen has sizes
// of its own and a text under a scale effect or zoom passes through more,
// and an atlas kept for each would hold its pixels, the backend's copy of
// them and the font opened at that size for the rest of the run. Trim, at the start of each frame before
// anything is drawn, releases the atlases drawn from least recently while
// more than the budget's atlases or bytes are live; one drawn from in this
// frame or the one before is never released. A drawer that asks Atlas() on
// every draw marks it drawn by asking; one that keeps a GlyphAtlas* or its
// texture across frames calls MarkDrawn() when it draws and lays out again
// once Font::Releases() has moved past the count it laid out under.
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Texture.h"

struct _TTF_Font;

namespace engine {

struct Glyph {
    glm::vec2 offset{0.f};  // bottom-left of the bitmap from the pen, pixels (y up)
    glm::vec2 size{0.f};    // bitmap size, pixels (0 for a blank)
    glm::vec4 uv{0.f};      // u0, v0, u1, v1 in atlas texels (the shader divides by the atlas size)
    float advance = 0.f;    // pen advance, pixels
};

class GlyphAtlas {
public:
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    int pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return lineHeight_; }

    // The glyph of a code point, rasterised on first use.
    const Glyph& Get(char32_t codepoint);
    // Extra advance between two neighbouring code points of the main font, pixels.
    float Kerning(char32_t left, char32_t right);
    Texture& texture() { return texture_; }
    const Texture& texture() const { return texture_; }
    // Kept by the next Trim: drawn from in the current frame.
    void MarkDrawn();
    // Bytes of its CPU pixels (the backend holds as many again).
    std::size_t Bytes() const;

private:
    friend class Font;
    GlyphAtlas(class Font& font, _TTF_Font* primary, int pixelSize);
    bool Place(int w, int h, int& x, int& y);
    _TTF_Font* FontFor(char32_t codepoint);

    Font& font_;
    _TTF_Font* primary_;
    std::vector<std::pair<std::string, _TTF_Font*>> fallbacks_;  // file → font at this size
    int pixelSize_;
    float ascent_ = 0.f, descent_ = 0.f, lineHeight_ = 0.f;
    Texture texture_;
    std::unordered_map<char32_t, Glyph> glyphs_;
    int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
    bool fullReported_ = false;
    std::uint64_t lastDrawn_ = 0;  // the font's frame of its last draw
};

// What a font keeps of atlases not drawn from lately.
struct AtlasBudget {
    std::size_t atlases = 8;       // live atlases, beyond which idle ones go
    std::size_t bytes = 2u << 20;  // CPU pixels of all live atlases, likewise
    std::uint64_t idleFrames = 2;  // frames without a draw before one may go (at least 2)
};

class Font {
public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Inter, else DejaVu Sans; nullptr (logged once) when fontconfig finds neither.
    static Font* Default();
    // A family by name through fontconfig; nullptr with `*error` when no
    // installed font has that family.
    static std::unique_ptr<Font> Open(const std::string& family, std::string* error);

    const std::string& family() const { return family_; }
    const std::string& file(bool bold) const { return bold ? boldFile_ : regularFile_; }
    // The atlas at an em of `pixelSize` pixels (clamped to 4..512), marked
    // drawn. Valid until the next Trim.
    GlyphAtlas& Atlas(int pixelSize, bool bold = false);
    // How many atlases this font holds (one per pixel size and weight drawn
    // lately) and their CPU pixels.
    std::size_t AtlasCount() const { return atlases_.size(); }
    std::size_t AtlasBytes() const;

    // Starts a new frame: releases idle atlases over the budget, least
    // recently drawn first (their pixels, the backend's texture on its next
    // frame, the fonts opened at their size; the file bytes stay). Returns
    // how many went. Call it where no draw list refers to an atlas texture.
    std::size_t Trim();
    // Trim of the default font, when one was ever opened (the frame's start).
    static void TrimDefault();
    const AtlasBudget& budget() const { return budget_; }
    void SetBudget(const AtlasBudget& budget);
    // Atlases released by every font so far: a holder of an atlas or its
    // texture that laid out under a smaller count lays out again.
    static std::uint64_t Releases();

    // The installed font file fontconfig picks for a code point, or "".
    static std::string FileWithCodepoint(char32_t codepoint);

private:
    friend class GlyphAtlas;
    Font() = default;
    // `file` at an em of `pixelSize`, opened from the bytes read once
    // (nullptr, logged once per file, when it cannot be read or opened).
    _TTF_Font* OpenAt(const std::string& file, int pixelSize);

    std::string family_, regularFile_, boldFile_;
    // Declared before the atlases: their fonts read these bytes until closed.
    std::unordered_map<std::string, std::vector<char>> fileBytes_;
    struct Entry {
        int size;
        bool bold;
        std::unique_ptr<GlyphAtlas> atlas;
    };
    std::vector<Entry> atlases_;
    AtlasBudget budget_;
    std::uint64_t frame_ = 0;
};

// Decodes one UTF-8 code point at `i` and moves past it; a malformed
// sequence yields U+FFFD and skips one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& i);

}  // namespace engine
