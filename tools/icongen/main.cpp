// zarnel-icongen: draws the game's icon (a ball flung across a dark tile,
// its trail behind it) into RGBA PNGs of every desktop size:
//   zarnel-icongen OUTDIR  ->  OUTDIR/<n>x<n>/apps/zarnel.png
// Each size is drawn from the shapes, not scaled from a bigger picture, with
// 8x8 samples per pixel. Only arithmetic, sqrt and rounding (exact in IEEE) go into a
// pixel, so every build writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/render/Screenshot.h"

namespace {

struct Color {
    float r, g, b, a;
};

// Source-over, straight alpha.
Color Over(Color top, Color under) {
    const float a = top.a + under.a * (1.f - top.a);
    if (a <= 0.f) return {0.f, 0.f, 0.f, 0.f};
    auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1.f - top.a)) / a; };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

// Signed distance to a rounded square centred at 0.5 (negative inside).
float RoundedSquare(float x, float y, float half, float radius) {
    const float qx = std::max(std::abs(x - 0.5f) - half + radius, 0.f);
    const float qy = std::max(std::abs(y - 0.5f) - half + radius, 0.f);
    const float outside = std::sqrt(qx * qx + qy * qy);
    const float inside = std::min(std::max(std::abs(x - 0.5f), std::abs(y - 0.5f)) - half + radius, 0.f);
    return outside + inside - radius;
}

// The icon at one point of the unit square (x right, y down).
Color Sample(float x, float y) {
    Color c{0.f, 0.f, 0.f, 0.f};
    if (RoundedSquare(x, y, 0.44f, 0.2f) > 0.f) return c;
    // The tile: deep violet, lighter at the top.
    c = {0.09f + 0.12f * (1.f - y), 0.06f + 0.07f * (1.f - y), 0.22f + 0.2f * (1.f - y), 1.f};
    // The goal ring, lower left.
    const float gx = x - 0.3f, gy = y - 0.7f;
    const float gd = std::sqrt(gx * gx + gy * gy);
    if (gd > 0.09f && gd < 0.13f) c = Over({0.38f, 0.9f, 0.78f, 0.9f}, c);
    // The trail: a streak from the ring to the ball, fading and thinning
    // towards its tail.
    const float ax = 0.36f, ay = 0.64f, bx = 0.62f, by = 0.38f;
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.f, 1.f);
    const float px = ax + t * dx - x, py = ay + t * dy - y;
    if (std::sqrt(px * px + py * py) < 0.02f + 0.09f * t) c = Over({1.f, 0.62f, 0.25f, 0.55f * t * t}, c);
    // The ball, with a highlight up and left.
    const float bdx = x - bx, bdy = y - by;
    if (std::sqrt(bdx * bdx + bdy * bdy) < 0.14f) {
        c = Over({1.f, 0.7f, 0.25f, 1.f}, c);
        const float hx = x - (bx - 0.045f), hy = y - (by - 0.045f);
        const float h = std::max(0.f, 1.f - std::sqrt(hx * hx + hy * hy) / 0.07f);
        c = Over({1.f, 0.95f, 0.8f, h * 0.8f}, c);
    }
    return c;
}

engine::RgbaImage Draw(int size) {
    constexpr int kSamples = 8;
    engine::RgbaImage image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * size * 4);
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            // Premultiplied sums, so a half-covered edge pixel keeps its colour.
            float r = 0.f, g = 0.f, b = 0.f, a = 0.f;
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float x = (static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples) / size;
                    const float y = (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples) / size;
                    const Color c = Sample(x, y);
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            }
            std::uint8_t* out = image.rgba.data() + (static_cast<std::size_t>(py) * size + px) * 4;
            auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
            out[0] = a > 0.f ? byte(r / a) : 0;
            out[1] = a > 0.f ? byte(g / a) : 0;
            out[2] = a > 0.f ? byte(b / a) : 0;
            out[3] = byte(a / (kSamples * kSamples));
        }
    }
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarnel-icongen OUTDIR\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (int size : {16, 32, 48, 64, 128, 256, 512}) {
        const std::string n = std::to_string(size);
        const std::filesystem::path dir = root / (n + "x" + n) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        std::string error;
        if (ec || !engine::Screenshot::WritePng((dir / "zarnel.png").string(), Draw(size), &error, true)) {
            std::fprintf(stderr, "zarnel-icongen: %s\n",
                         ec ? (dir.string() + ": " + ec.message()).c_str() : error.c_str());
            return 1;
        }
    }
    return 0;
}
