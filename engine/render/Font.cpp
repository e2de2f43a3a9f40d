/*
 * Finds font files through fontconfig, opens them with SDL_ttf and packs rasterised glyphs into
 * one growing texture per pixel size and weight. A Font owns the file bytes and the atlases;
 * Atlas() finds or makes an atlas, and Get() on it rasterises a code point once, going to a
 * fallback font when the main one lacks it. Each atlas carries the frame number of its last draw,
 * and Trim, which advances that number, uses it to choose what to release. A release also raises a
 * global count, by which holders of old atlas pointers learn to lay out again.
 */
#include "engine/render/Font.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstddef>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kAtlasWidth = 1024;
constexpr int kAtlasMaxHeight = 4096;
constexpr int kPadding = 1;  // texels between glyphs, so linear filtering never bleeds

// Not an owner: the static inside Default() is. Keeping it apart lets TrimDefault run each frame
// without causing a font to be opened.
Font* g_default = nullptr;     // Default()'s font once made (it lives to the exit)
std::uint64_t g_releases = 0;  // atlases released by every font

// Starts SDL_ttf on first need. A failure is not remembered, so the next atlas made tries again.
bool EnsureTtf() {
    if (TTF_WasInit() > 0) return true;
    if (TTF_Init() != 0) {
        Log::EngineError(std::string("SDL_ttf could not start: ") + TTF_GetError());
        return false;
    }
    return true;
}

// Takes copies because both are lowercased in place. The cast to unsigned char matters: tolower on
// a negative char is undefined, and UTF-8 names contain such bytes.
bool SameFamily(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    lower(a);
    lower(b);
    return a == b;
}

// The file of fontconfig's best match for the request `ask` writes into an
// empty pattern. fontconfig always answers something, so `accept` looks at
// the match first and may refuse it (then the answer is "").
template <typename Ask, typename Accept>
std::string MatchFontFile(Ask&& ask, Accept&& accept) {
    if (!FcInit()) return {};
    FcPattern* pat = FcPatternCreate();
    ask(pat);
    // fontconfig expects both substitutions before a match: the first applies the configuration's
    // rules, the second fills in what the request left open.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        // The path belongs to the match, so it has to be copied into the string before the pattern
        // is destroyed.
        if (accept(match) && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pat);
    return file;
}

// The file fontconfig matches for `family` at a weight, and whether its
// family really is the one asked for.
std::string MatchFile(const std::string& family, bool bold, bool* exact) {
    *exact = false;
    return MatchFontFile(
        [&](FcPattern* pat) {
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
            FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
        },
        [&](FcPattern* match) {
            FcChar8* fam = nullptr;
            // A font can list several family names, for example in different languages, so one
            // equal name among them makes the match exact.
            for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &fam) == FcResultMatch; ++i)
                if (SameFamily(reinterpret_cast<char*>(fam), family)) *exact = true;
            return true;  // a stand-in family still beats no font at all
        });
}

}  // namespace

// Needs i < text.size(), as the first byte is read unchecked. For the bytes E2 80 A2 the lead
// gives 2, the next makes it 0x80 and the last 0x2022, the bullet; i moves by 3.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    } else if ((c & 0xE0) == 0xC0) {
        extra = 1;
        cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2;
        cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A continuation byte without a lead, or a byte from F8 up, cannot start a sequence.
        ++i;
        return 0xFFFD;
    }
    // The sequence's last byte sits at i + extra and must lie inside the text. A cut-off sequence
    // skips its lead alone, so decoding resumes at the very next byte.
    if (i + static_cast<std::size_t>(extra) >= text.size()) {
        ++i;
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char n = byte(i + static_cast<std::size_t>(k));
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (n & 0x3F);
    }
    // Overlong forms and surrogates are not text.
    static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

// ------------------------------------------------------------------ Font --

Font::~Font() = default;

std::unique_ptr<Font> Font::Open(const std::string& family, std::string* error) {
    bool exact = false;
    std::string regular = MatchFile(family, false, &exact);
    if (!exact || regular.empty()) {
        if (error) *error = "no installed font of the family \"" + family + "\"";
        return nullptr;
    }
    bool boldExact = false;
    std::string bold = MatchFile(family, true, &boldExact);
    // The constructor is private, which rules out make_unique here.
    std::unique_ptr<Font> f(new Font());
    f->family_ = family;
    f->regularFile_ = regular;
    // Without a bold face of the same family, bold text keeps the regular one.
    f->boldFile_ = boldExact && !bold.empty() ? bold : regular;
    return f;
}

Font* Font::Default() {
    // The initialiser runs once, so a failed search is final too: later calls return the same null
    // without asking fontconfig or logging again.
    static std::unique_ptr<Font> font = [] {
        std::string error;
        std::unique_ptr<Font> f = Open("Inter", &error);
        if (!f) f = Open("DejaVu Sans", &error);
        if (!f) Log::EngineError("No font for text: neither Inter (fonts-inter) nor DejaVu Sans is installed");
        g_default = f.get();
        return f;
    }();
    return font.get();
}

void Font::TrimDefault() {
    if (g_default) g_default->Trim();
}

std::uint64_t Font::Releases() { return g_releases; }

void Font::SetBudget(const AtlasBudget& budget) {
    budget_ = budget;
    // Trim advances the frame before it compares, so an atlas drawn in the frame just ended has an
    // age of 1. A minimum of 2 is what keeps it alive.
    budget_.idleFrames = std::max<std::uint64_t>(budget_.idleFrames, 2);
}

std::size_t Font::AtlasBytes() const {
    std::size_t bytes = 0;
    for (const Entry& e : atlases_) bytes += e.atlas->Bytes();
    return bytes;
}

std::size_t Font::Trim() {
    // Advancing first makes this the number that the coming frame's draws are stamped with.
    ++frame_;
    std::size_t released = 0;
    for (;;) {
        // Both limits must hold, and they are measured anew after each release. With the default
        // budget, ten small idle atlases lose the two drawn longest ago.
        if (atlases_.size() <= budget_.atlases && AtlasBytes() <= budget_.bytes) break;
        // The least recently drawn of those idle long enough.
        auto oldest = atlases_.end();
        for (auto it = atlases_.begin(); it != atlases_.end(); ++it)
            if (frame_ - it->atlas->lastDrawn_ >= budget_.idleFrames &&
                (oldest == atlases_.end() || it->atlas->lastDrawn_ < oldest->atlas->lastDrawn_))
                oldest = it;
        // Everything left was drawn too recently, so the font may stay over its budget for now.
        if (oldest == atlases_.end()) break;
        // Destroys the atlas with its texture and closes the fonts opened at its size; references
        // to it dangle from here on.
        atlases_.erase(oldest);
        ++released;
        ++g_releases;
    }
    return released;
}

GlyphAtlas& Font::Atlas(int pixelSize, bool bold) {
    // Clamping before the lookup lets requests for 600 and 512 share one atlas.
    pixelSize = std::clamp(pixelSize, 4, 512);
    for (Entry& e : atlases_)
        if (e.size == pixelSize && e.bold == bold) {
            e.atlas->lastDrawn_ = frame_;
            return *e.atlas;
        }
    // A null font still yields an atlas: its metrics are estimated and its glyphs are blank, so
    // callers need no special case.
    TTF_Font* ttf = EnsureTtf() ? OpenAt(file(bold), pixelSize) : nullptr;
    if (ttf) {
        TTF_SetFontHinting(ttf, TTF_HINTING_LIGHT);
        TTF_SetFontKerning(ttf, 1);
    }
    // The vector holds pointers, so adding an entry does not move the atlases that callers already
    // refer to.
    atlases_.push_back({pixelSize, bold, std::unique_ptr<GlyphAtlas>(new GlyphAtlas(*this, ttf, pixelSize))});
    atlases_.back().atlas->lastDrawn_ = frame_;
    return *atlases_.back().atlas;
}

TTF_Font* Font::OpenAt(const std::string& path, int pixelSize) {
    // The entry is made before reading, so a file that failed stays as an empty one: later calls
    // return null without touching the disk or logging again.
    auto [it, first] = fileBytes_.try_emplace(path);
    std::vector<char>& bytes = it->second;
    if (first) {
        // Read whole, then closed: no descriptor stays open for any size.
        if (SDL_RWops* in = SDL_RWFromFile(path.c_str(), "rb")) {
            const Sint64 size = SDL_RWsize(in);
            if (size > 0) {
                bytes.resize(static_cast<std::size_t>(size));
                // A short read counts as a failure, since a partial font file is of no use.
                if (SDL_RWread(in, bytes.data(), 1, bytes.size()) != bytes.size()) bytes.clear();
            }
            SDL_RWclose(in);
        }
        if (bytes.empty()) Log::EngineError("Font " + path + " could not be read: " + SDL_GetError());
    }
    if (bytes.empty()) return nullptr;
    // SDL reads from this memory in place and SDL_ttf goes back to it as glyphs are loaded. The
    // vector must therefore not change or go away while a font on it is open.
    SDL_RWops* mem = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    TTF_Font* f = mem ? TTF_OpenFontRW(mem, 1, pixelSize) : nullptr;  // closing the font frees `mem`, not the bytes
    if (!f && first) Log::EngineError("Font " + path + " could not be opened: " + TTF_GetError());
    return f;
}

std::string Font::FileWithCodepoint(char32_t codepoint) {
    const auto cp = static_cast<FcChar32>(codepoint);
    return MatchFontFile(
        [&](FcPattern* pat) {
            FcCharSet* set = FcCharSetCreate();
            FcCharSetAddChar(set, cp);
            FcPatternAddCharSet(pat, FC_CHARSET, set);  // the pattern keeps its own reference
            FcCharSetDestroy(set);
            FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
        },
        [&](FcPattern* match) {
            FcCharSet* has = nullptr;
            // fontconfig returns its nearest match even when that lacks the character, so the
            // match's own character set decides.
            return FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, cp);
        });
}

// ------------------------------------------------------------ GlyphAtlas --

GlyphAtlas::GlyphAtlas(Font& font, TTF_Font* primary, int pixelSize)
    : font_(font), primary_(primary), pixelSize_(pixelSize), texture_(kAtlasWidth, 256, TextureFormat::R8) {
    // The main font fixes the line metrics; fallback glyphs do not alter them. Without a font they
    // are shares of the em: at 20 px, 16 up, -4 down and a line of 24.
    if (primary_) {
        ascent_ = static_cast<float>(TTF_FontAscent(primary_));
        descent_ = static_cast<float>(TTF_FontDescent(primary_));
        lineHeight_ = static_cast<float>(TTF_FontLineSkip(primary_));
    } else {
        ascent_ = 0.8f * static_cast<float>(pixelSize);
        descent_ = -0.2f * static_cast<float>(pixelSize);
        lineHeight_ = 1.2f * static_cast<float>(pixelSize);
    }
}

void GlyphAtlas::MarkDrawn() { lastDrawn_ = font_.frame_; }

std::size_t GlyphAtlas::Bytes() const {
    return static_cast<std::size_t>(texture_.width()) * static_cast<std::size_t>(texture_.height()) *
           static_cast<std::size_t>(texture_.BytesPerPixel());
}

GlyphAtlas::~GlyphAtlas() {
    // A fallback that could not be opened is kept as null, hence the check.
    for (auto& [file, f] : fallbacks_)
        if (f) TTF_CloseFont(f);
    if (primary_) TTF_CloseFont(primary_);
}

// Tries the main font, then the fallbacks already open, and only then asks fontconfig. The result
// is owned by the atlas and null means that no glyph was found.
TTF_Font* GlyphAtlas::FontFor(char32_t cp) {
    if (!primary_) return nullptr;
    if (TTF_GlyphIsProvided32(primary_, static_cast<Uint32>(cp))) return primary_;
    for (auto& [file, f] : fallbacks_)
        if (f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp))) return f;
    const std::string file = Font::FileWithCodepoint(cp);
    if (file.empty() || file == font_.file(false) || file == font_.file(true)) return nullptr;
    for (auto& [known, f] : fallbacks_)
        if (known == file) return nullptr;  // open already, and it lacks this one after all
    TTF_Font* f = font_.OpenAt(file, pixelSize_);
    if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Stored even when opening failed, so the same file is not tried again for the next missing
    // character.
    fallbacks_.emplace_back(file, f);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) ? f : nullptr;
}

// Packs glyphs left to right on shelves as high as their tallest glyph. A 10-texel-wide glyph
// placed at x = 1 puts the next at x = 12, one texel of padding between them. False means the
// glyph is too wide or the texture may not grow further.
bool GlyphAtlas::Place(int w, int h, int& x, int& y) {
    if (w + 2 * kPadding > kAtlasWidth) return false;
    if (shelfX_ + w + kPadding > kAtlasWidth) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = kPadding;
        shelfHeight_ = 0;
    }
    // Doubles from 256 rows until the glyph fits, up to 4096.
    while (shelfY_ + h + kPadding > texture_.height()) {
        if (texture_.height() * 2 > kAtlasMaxHeight) return false;
        // Rows keep their texels (glyph uv are in texels), so growing moves nothing.
        texture_.GrowHeight(texture_.height() * 2);
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + kPadding;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

const Glyph& GlyphAtlas::Get(char32_t cp) {
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    Glyph g;
    TTF_Font* f = FontFor(cp);
    // Leaving '?' itself out of this branch is what stops the recursion. The copy points at the
    // same atlas cell, so it takes no extra room.
    if (!f && cp != U'?' && cp != U' ' && primary_) {
        // Nothing installed draws it: a question mark tells the reader so.
        const Glyph q = Get(U'?');
        return glyphs_.emplace(cp, q).first->second;
    }
    if (f) {
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &advance);
        g.advance = static_cast<float>(advance);
        SDL_Surface* s = TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(cp), SDL_Color{255, 255, 255, 255});
        if (s && SDL_LockSurface(s) == 0) {
            // The glyph's ink: the bitmap is a whole line high, with the
            // ascent line at its top row and the pen at column -min(minx, 0).
            int x0 = s->w, x1 = -1, y0 = s->h, y1 = -1;
            // Blended surfaces have 32-bit ARGB pixels with alpha in the top byte. Rows are
            // stepped by pitch, in bytes, because they may be padded.
            auto alpha = [s](int x, int y) {
                const auto* row = static_cast<const Uint32*>(static_cast<const void*>(
                    static_cast<const Uint8*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch));
                return static_cast<std::uint8_t>(row[x] >> 24);
            };
            for (int y = 0; y < s->h; ++y)
                for (int x = 0; x < s->w; ++x)
                    if (alpha(x, y)) {
                        x0 = std::min(x0, x);
                        x1 = std::max(x1, x);
                        y0 = std::min(y0, y);
                        y1 = std::max(y1, y);
                    }
            // Taken from the font that drew the bitmap, which may be a fallback with another
            // ascent than the main font.
            const float baseline = static_cast<float>(TTF_FontAscent(f));
            int ax = 0, ay = 0;
            if (x1 >= x0) {
                const int w = x1 - x0 + 1, h = y1 - y0 + 1;
                if (Place(w, h, ax, ay)) {
                    // Fetched after Place, which may have grown the texture.
                    std::uint8_t* px = texture_.data();
                    // Atlas rows run bottom-up (v = 0 at row 0), so the glyph's
                    // top bitmap row goes to the highest atlas row of its cell.
                    for (int y = 0; y < h; ++y)
                        for (int x = 0; x < w; ++x)
                            px[static_cast<std::size_t>(ay + h - 1 - y) * kAtlasWidth +
                               static_cast<std::size_t>(ax + x)] = alpha(x0 + x, y0 + y);
                    texture_.MarkDirty();
                    g.size = {static_cast<float>(w), static_cast<float>(h)};
                    // With a baseline of 20, ink ending at row 19 gives a y offset of 0 and sits
                    // on the line; ending at row 24 gives -5, a descender. A negative minx shifts
                    // the glyph left of the pen.
                    g.offset = {static_cast<float>(x0 + std::min(minx, 0)), baseline - static_cast<float>(y1 + 1)};
                    g.uv = {static_cast<float>(ax), static_cast<float>(ay), static_cast<float>(ax + w),
                            static_cast<float>(ay + h)};
                } else if (!fullReported_) {
                    // Warns once per atlas. The glyph keeps its advance but has no size, so the
                    // text around it stays in place.
                    fullReported_ = true;
                    Log::EngineWarning("Glyph atlas of " + font_.family() + " at " + std::to_string(pixelSize_) +
                                       " px is full; further new glyphs are drawn blank");
                }
            }
            SDL_UnlockSurface(s);
        }
        if (s) SDL_FreeSurface(s);
    } else {
        // Reached when there is no main font, or when even '?' or the space is lacking.
        g.advance = 0.3f * static_cast<float>(pixelSize_);
    }
    return glyphs_.emplace(cp, g).first->second;
}

// Asks the main font alone, even when one of the two glyphs came from a fallback.
float GlyphAtlas::Kerning(char32_t left, char32_t right) {
    if (!primary_) return 0.f;
    return static_cast<float>(
        TTF_GetFontKerningSizeGlyphs32(primary_, static_cast<Uint32>(left), static_cast<Uint32>(right)));
}

}  // namespace engine
