// What a glyph atlas released by the font's budget costs when its size is
// drawn again: the font opened at that size from the bytes in memory and a
// screen's glyphs rasterised into a fresh atlas, then released again.
//
//   BM_AtlasRemade/<em px>  one atlas made, a menu's worth of glyphs
//                           rasterised (upper and lower case, digits,
//                           "•"), and released
//
// Sizes: a small caption, a button and the title at 1080 × 1920 (labels
// rasterise at font size × the canvas scale).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Font.h"

namespace {

using namespace engine;

constexpr std::string_view kGlyphs = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:?!\xE2\x80\xA2";

void BM_AtlasRemade(benchmark::State& state) {
    Font* def = Font::Default();
    std::string error;
    std::unique_ptr<Font> font = def ? Font::Open(def->family(), &error) : nullptr;
    if (!font) {
        state.SkipWithError(def ? error.c_str() : "no font installed");
        return;
    }
    font->SetBudget({0, 0, 2});
    const int em = static_cast<int>(state.range(0));
    int glyphs = 0;
    for (auto _ : state) {
        GlyphAtlas& atlas = font->Atlas(em);
        for (std::size_t i = 0; i < kGlyphs.size();) {
            benchmark::DoNotOptimize(atlas.Get(DecodeUtf8(kGlyphs, i)));
            ++glyphs;
        }
        font->Trim();
        if (font->Trim() != 1) {
            state.SkipWithError("the atlas was not released");
            return;
        }
    }
    state.counters["glyphs"] =
        benchmark::Counter(static_cast<double>(glyphs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AtlasRemade)->Arg(28)->Arg(56)->Arg(150)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
