#pragma once
// Texture: pixels kept on the CPU and uploaded by the backend when changed.
//
// The game ships no bitmaps: the only textures are glyph atlases and the
// backend's own 1×1 white. Rows run bottom-up (row 0 is v = 0), the way GL
// samples them. Whoever changes the pixels calls MarkDirty; the GL backend
// re-uploads on the next frame that draws with the texture, the null backend
// never does. Main thread only.
#include <cstdint>
#include <vector>

namespace engine {

enum class TextureFormat : std::uint8_t { R8, RGBA8 };

class Texture {
public:
    Texture(int width, int height, TextureFormat format);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int BytesPerPixel() const { return format_ == TextureFormat::R8 ? 1 : 4; }
    std::uint8_t* data() { return pixels_.data(); }
    const std::uint8_t* data() const { return pixels_.data(); }
    // Grows the texture to a larger height, keeping the rows it has (the
    // atlas packer grows upward).
    void GrowHeight(int height);
    void MarkDirty() { ++version_; }

    // Identity for the backend's table of GPU objects; never reused.
    std::uint32_t id() const { return id_; }
    std::uint32_t version() const { return version_; }

    // Ids of textures destroyed since the last call; the backend frees their
    // GPU copies (the null backend drops them). Cleared by the call.
    static std::vector<std::uint32_t> TakeReleased();

private:
    int width_, height_;
    TextureFormat format_;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t id_;
    std::uint32_t version_ = 1;
};

}  // namespace engine
