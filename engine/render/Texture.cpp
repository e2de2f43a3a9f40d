#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {
namespace {
std::uint32_t g_nextId = 1;
// Deliberately never destroyed: textures held by static caches die after
// every other static, and must still find this list.
std::vector<std::uint32_t>& Released() {
    static auto* released = new std::vector<std::uint32_t>();
    return *released;
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format)
    : width_(std::max(1, width)), height_(std::max(1, height)), format_(format), id_(g_nextId++) {
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * BytesPerPixel(), 0);
}

Texture::~Texture() { Released().push_back(id_); }

void Texture::GrowHeight(int height) {
    if (height <= height_) return;
    height_ = height;
    pixels_.resize(static_cast<std::size_t>(width_) * height_ * BytesPerPixel(), 0);
    MarkDirty();
}

std::vector<std::uint32_t> Texture::TakeReleased() {
    std::vector<std::uint32_t> out;
    out.swap(Released());
    return out;
}

}  // namespace engine
