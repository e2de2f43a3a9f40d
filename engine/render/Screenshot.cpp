/*
 * Moves pixels between the renderer's back buffer, RgbaImage and PNG files. Save chains Capture
 * and WritePng, while ReadPng goes the other way and turns the PNG's pixel format into RGBA8.
 * Failures return false with a reason in `error` when the caller passed one. libpng reports its
 * own errors by jumping back to the setjmp in each function, so cleanup for them sits there.
 */
#include "engine/render/Screenshot.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {
struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns false in every case, so a caller can fill in the reason and leave in one statement.
bool Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}
}  // namespace

RgbaImage::Rgba RgbaImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Flips y, because rows are stored top first: in a 4 by 3 image, Pixel(1, 0) reads row 2, at
    // byte (2 * 4 + 1) * 4 = 36.
    const std::size_t row = static_cast<std::size_t>(height - 1 - y);
    const std::uint8_t* p = rgba.data() + (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Screenshot::Capture(RgbaImage& out, std::string* error) {
    // The size is set before the read, so `out` has the new width and height even when ReadPixels
    // fails.
    out.width = Screen::width();
    out.height = Screen::height();
    return Renderer::Get().ReadPixels(out.width, out.height, out.rgba, error);
}

bool Screenshot::Save(const std::string& path, std::string* error) {
    RgbaImage image;
    if (!Capture(image, error)) return false;
    return WritePng(path, image, error);
}

bool Screenshot::WritePng(const std::string& path, const RgbaImage& image, std::string* error, bool keepAlpha) {
    // The row loop below reads width * 4 bytes for each row, so the buffer must match the stated
    // size exactly.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
        return Fail(error, "no image to write to " + path);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::string temp = path + ".tmp";
    File f(std::fopen(temp.c_str(), "wb"));
    if (!f) return Fail(error, "cannot write " + temp);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Either creation can fail, and libpng's destroy call accepts null for both.
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        return Fail(error, "libpng could not start");
    }
    const int channels = keepAlpha ? 4 : 3;
    // Built before the setjmp, so a jump back from a libpng call does not skip its destructor.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(image.width) * channels);
    // An error in any libpng call below lands here; the file is closed before the partial temp
    // file is removed.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        f.reset();
        std::remove(temp.c_str());
        return Fail(error, "libpng failed writing " + path);
    }
    png_init_io(png, f.get());
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 keepAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* src = image.rgba.data() + static_cast<std::size_t>(y) * image.width * 4;
        // With 3 channels the fourth source byte is skipped: pixel 2 is read from byte 8 and
        // written at byte 6.
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < channels; ++c) row[static_cast<std::size_t>(x) * channels + c] = src[x * 4 + c];
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Bytes may still wait in stdio's buffer; flushing now makes a full disk fail here, before the
    // rename replaces the previous file.
    if (std::fflush(f.get()) != 0) return Fail(error, "cannot finish writing " + temp);
    f.reset();
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return Fail(error, "cannot move " + temp + " to " + path + ": " + ec.message());
    }
    return true;
}

bool Screenshot::ReadPng(const std::string& path, RgbaImage& out, std::string* error) {
    File f(std::fopen(path.c_str(), "rb"));
    if (!f) return Fail(error, "cannot open " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(error, "libpng could not start");
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(error, path + " is not a readable PNG");
    }
    png_init_io(png, f.get());
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    // Screenshots are small; a huge header is a broken or foreign file.
    if (w == 0 || h == 0 || w > 16384 || h > 16384) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Fail(error, path + " has an unreasonable size");
    }
    // Together these bring every PNG colour type to four 8-bit channels, which the buffer size
    // below relies on. A 1-bit grey pixel grows to 8 bits, then to RGB, then gets alpha 255;
    // transparency in the file is kept.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    // `out` is untouched until the header has been accepted; a decoding error after this leaves it
    // resized and perhaps partly filled.
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
    // The cast keeps the product out of 32 bits; the largest accepted image, 16384 by 16384, takes
    // 1 GiB.
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = out.rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    // Reads on to the end chunk, so a file cut off after its pixels is still refused.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace engine
