#pragma once
// Screenshot: the back buffer into a PNG, and PNG files back into pixels.
//
// Capture reads the frame the renderer just drew (call it after
// RenderSystem's Render and before Window::Swap, when the back buffer still
// holds the frame). Images are RGBA8 with rows stored top first, as PNG
// stores them; Pixel() takes screen coordinates (origin bottom-left, y up)
// so tests can ask for the colour at a point the game computed. The null
// backend has no pixels: Capture and Save then fail with a reason.
// (RgbaImage, not Image: engine::Image is the UI's image component.)
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first

    // 0..255 channels at (x, y) from the bottom-left; (0, 0, 0, 0) outside.
    struct Rgba {
        std::uint8_t r = 0, g = 0, b = 0, a = 0;
    };
    Rgba Pixel(int x, int y) const;
};

class Screenshot {
public:
    // The drawable's current back buffer (Screen's size).
    static bool Capture(RgbaImage& out, std::string* error = nullptr);
    static bool Save(const std::string& path, std::string* error = nullptr);

    // Opaque RGB PNG (the back buffer's alpha is not part of the picture),
    // or with `keepAlpha` an RGBA PNG (icons). The same image always gives
    // the same bytes: no time or text chunks.
    static bool WritePng(const std::string& path, const RgbaImage& image, std::string* error = nullptr,
                         bool keepAlpha = false);
    static bool ReadPng(const std::string& path, RgbaImage& out, std::string* error = nullptr);
};

}  // namespace engine
