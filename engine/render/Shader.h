#pragma once
// ShaderLibrary: named shaders from content/shaders/, found by name and
// compiled by the backend on the first frame that draws with them.
//
// A shader `name` is the file content/shaders/<name>.frag with, optionally,
// content/shaders/<name>.vert; without a .vert it uses sprite.vert, so a
// material effect usually needs only a fragment file. Files hold GLSL 3.30
// core bodies without the #version line (the backend prepends it), written so
// that they also compile as GLSL ES 3.00. The vertex layout and the uniforms
// every shader may read are described in docs/rendering.md.
//
// Files are found under the content root (engine/content/ContentPaths.h),
// like every other content file. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

using ShaderId = std::uint16_t;

struct ShaderSource {
    std::string name;
    std::string vertex;    // body without #version
    std::string fragment;  // body without #version
    bool loaded = false;
    bool missing = false;  // a file could not be read; draws fall back to the default shader
    // The fragment stage tests ZARNEL_SHAPES: the backend builds it once per
    // set of shape codes a draw uses, so each program holds only the
    // distance functions its draws need (docs/rendering.md).
    bool byShape = false;
};

class ShaderLibrary {
public:
    // The built-in shader of every renderer without a material: procedural
    // sprites, solid meshes, trails, lines and glyphs.
    static constexpr ShaderId kDefault = 0;
    static constexpr const char* kDefaultName = "sprite";

    // The id of a shader name (registered on first sight; files are read later).
    static ShaderId Find(std::string_view name);
    static const std::string& Name(ShaderId id);
    // Reads the files on first call; a missing file is logged once.
    static const ShaderSource& Source(ShaderId id);
    static std::size_t Count();
};

}  // namespace engine
