// The OpenGL 3.3 core backend of Renderer (through libepoxy).
//
// One vertex array, one vertex buffer and one index buffer, each split into
// kFramesInFlight regions used in turn: a frame writes its region through an
// unsynchronised map once the fence of the frame that last used it has
// signalled, so at most kFramesInFlight frames are queued in the driver (a
// software renderer would otherwise let the loop run seconds ahead, holding
// every queued frame's memory) and no frame re-specifies a buffer's storage.
// Programs built on first use (from the program cache's binary when the
// driver takes it, else compiled and stored there), and a small cache of the
// bound state so a batch boundary only changes what differs. A shader drawn
// with a texture bound (glyphs from an atlas) is built a second time with
// ZARNEL_TEXTURED defined, and only that program samples: a software renderer
// runs every branch of a fragment shader for every pixel, so a texture read
// left in the sprite shader would cost every shape's pixels a sampling. For
// the same reason a batch of a shader that tests ZARNEL_SHAPES (the sprite
// shader) is drawn in runs of triangles of one shape code, in order, each by
// a program built with that set of codes defined as a bit mask: a run of
// rounded bars runs only the rounded box's distance function, where one
// program for the batch would run all eight for every pixel. The sets a game
// draws are few, each built on first use and stored in the program cache. No
// depth buffer: order is the draw list's order. Face culling stays off,
// because a mirrored object (a turn about y, a negative scale) reverses its
// triangles' winding.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/StartupTimeline.h"
#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

constexpr const char* kVersionLine = "#version 330 core\n";
constexpr const char* kTexturedLine = "#define ZARNEL_TEXTURED 1\n";
// The attribute locations every program is linked with (Build); part of a
// stored program's key, so a change of them recompiles.
constexpr const char* kAttributeLayout = "0 a_position 1 a_uv 2 a_color 3 a_shape 4 a_size";
constexpr int kFramesInFlight = 2;

// Which program of a shader a draw needs: the one that samples its texture
// or not, and for a shader built by shape, the set of shape codes (bit n for
// code n; 0 for every other shader).
struct Variant {
    bool textured = false;
    std::uint32_t shapes = 0;
    friend bool operator==(const Variant&, const Variant&) = default;
};

// A shader uniform that is filled from the material. ApplyMaterial matches it by name, and `type`
// picks the glUniform call.
struct ParamUniform {
    std::string name;
    GLint location;
    GLenum type;
};

struct Program {
    Variant variant;
    bool tried = false;
    bool failed = false;
    GLuint id = 0;
    GLint worldToClip = -1, texture = -1, alphaClip = -1, time = -1, screen = -1;
    std::vector<ParamUniform> params;
    // What was last set on this program, so unchanged uniforms are not re-sent.
    int viewSet = -1;
    // Compared with frame_, which Render raises before it draws. The first frame is therefore 1
    // and differs from this 0, so a new program gets its per-frame uniforms.
    std::uint64_t frameSet = 0;
    const Material* materialSet = nullptr;
    float alphaClipSet = -1.f;
};

// The GL copy of one Texture. `version` is the Texture version last uploaded, and width and height
// tell whether the storage can be refilled in place.
struct GpuTexture {
    GLuint id = 0;
    std::uint32_t version = 0;
    int width = 0, height = 0;
};

// The lines a variant puts in front of both stages' bodies.
std::string VariantLines(const Variant& v) {
    std::string lines = v.textured ? kTexturedLine : "";
    if (v.shapes != 0) {
        char mask[48];
        std::snprintf(mask, sizeof mask, "#define ZARNEL_SHAPES 0x%X\n", v.shapes);
        lines += mask;
    }
    return lines;
}

// The program cache's name of a variant: the shader's name and what differs.
std::string VariantName(const std::string& shader, const Variant& v) {
    std::string name = v.textured ? shader + "-textured" : shader;
    if (v.shapes != 0) {
        char mask[24];
        std::snprintf(mask, sizeof mask, "-shapes%X", v.shapes);
        name += mask;
    }
    return name;
}

// The bit of a vertex's shape code, rounded as the shader's int(x + 0.5)
// does, towards zero (codes 0..14); any other code takes no branch of a
// shape shader, so it shares bit 15, which selects none.
std::uint32_t ShapeBit(float code) {
    const float rounded = std::trunc(code + 0.5f);
    if (!(rounded >= 0.f && rounded < 15.f)) return 1u << 15;
    const int c = static_cast<int>(rounded);
    return 1u << c;
}

GLuint Compile(GLenum kind, const std::string& body, const std::string& name, const std::string& variant,
               std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* parts[3] = {kVersionLine, variant.c_str(), body.c_str()};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = GL_FALSE;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::string text(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader of '" + name + "': " + text;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The driver as far as a program binary depends on it.
std::string DriverIdentity() {
    std::string id;
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        id += text ? text : "";
        id += '\n';
    }
    return id;
}

class GlRenderer final : public Renderer {
public:
    explicit GlRenderer(std::filesystem::path programCache) {
        // A driver with no binary format cannot take a stored program (Mesa
        // with its own shader cache off): compile every time, store nothing.
        GLint formats = 0;
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
        if (formats > 0 && !programCache.empty()) {
            programCache_ = std::move(programCache);
            driver_ = DriverIdentity();
        }
        glGenVertexArrays(1, &vao_);
        glBindVertexArray(vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        auto attrib = [stride](GLuint index, GLint count, std::size_t offset) {
            glEnableVertexAttribArray(index);
            glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
        };
        attrib(0, 3, offsetof(Vertex, position));
        attrib(1, 2, offsetof(Vertex, uv));
        attrib(2, 4, offsetof(Vertex, color));
        attrib(3, 4, offsetof(Vertex, shape));
        attrib(4, 2, offsetof(Vertex, size));

        glGenTextures(1, &white_);
        glBindTexture(GL_TEXTURE_2D, white_);
        const std::uint8_t px = 255;
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &px);
        SetSampling();
    }

    ~GlRenderer() override {
        for (GLsync& f : fences_)
            if (f) glDeleteSync(f);
        for (std::vector<Program>& set : programs_)
            for (Program& p : set)
                if (p.id) glDeleteProgram(p.id);
        for (auto& [id, t] : textures_) glDeleteTextures(1, &t.id);
        glDeleteTextures(1, &white_);
        glDeleteBuffers(1, &vbo_);
        glDeleteBuffers(1, &ibo_);
        glDeleteVertexArrays(1, &vao_);
    }

    void Render(const FrameTarget& target, const DrawList& list) override {
        stats_ = {};
        ++frame_;
        region_ = (region_ + 1) % kFramesInFlight;
        WaitForRegion();
        for (std::uint32_t id : Texture::TakeReleased()) {
            auto it = textures_.find(id);
            if (it == textures_.end()) continue;
            glDeleteTextures(1, &it->second.id);
            textures_.erase(it);
        }
        target_ = target;
        glBindVertexArray(vao_);
        glViewport(0, 0, target.width, target.height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_SCISSOR_TEST);
        glEnable(GL_BLEND);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glStencilMask(0xFF);
        glClearColor(target.clearColor.r, target.clearColor.g, target.clearColor.b, 1.f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        // Forget what was bound last frame: the app or a debugger may have moved it.
        boundProgram_ = ~0u;
        boundTexture_ = ~0u;
        stencil_ = static_cast<StencilMode>(0xFF);
        blend_ = static_cast<BlendMode>(0xFF);
        scissor_ = {};
        for (std::vector<Program>& set : programs_)
            for (Program& p : set) {
                p.materialSet = nullptr;
                p.viewSet = -1;
                p.alphaClipSet = -1.f;
            }
        if (!list.commands().empty()) {
            Upload(list);
            for (const DrawCommand& cmd : list.commands()) Draw(list, cmd);
            stats_.vertices = static_cast<int>(list.vertices().size());
        }
        stats_.textures = static_cast<int>(textures_.size());
        fences_[region_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }

    // Reads the back buffer, so it must run after Render and before the swap, which leaves that
    // buffer undefined. On a GL error `rgba` has already been resized but holds no image.
    bool ReadPixels(int width, int height, std::vector<std::uint8_t>& rgba, std::string* error) override {
        if (width <= 0 || height <= 0) {
            if (error) *error = "nothing to read from an empty drawable";
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(width) * 4;
        rgba.resize(row * static_cast<std::size_t>(height));
        scratch_.resize(rgba.size());
        // Rows are packed without padding, to match `row`. In the copy below, with height 3,
        // output row 0 comes from scratch row 2, row 1 from row 1, and row 2 from row 0.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
        if (GLenum e = glGetError(); e != GL_NO_ERROR) {
            if (error) *error = "glReadPixels failed (GL error " + std::to_string(e) + ")";
            return false;
        }
        // GL hands rows bottom first; images are stored top first.
        for (int y = 0; y < height; ++y)
            std::copy_n(scratch_.data() + static_cast<std::size_t>(height - 1 - y) * row, row,
                        rgba.data() + static_cast<std::size_t>(y) * row);
        return true;
    }

    RenderStats LastFrameStats() const override { return stats_; }

private:
    static void SetSampling() {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }

    // Waits (and counts the wait) until the GPU is done with the frame that
    // last used this frame's region of the buffers.
    void WaitForRegion() {
        GLsync& fence = fences_[region_];
        if (!fence) return;
        const auto begin = std::chrono::steady_clock::now();
        // The first wait flushes, so the fence is sure to be reached.
        GLbitfield flags = GL_SYNC_FLUSH_COMMANDS_BIT;
        for (;;) {
            const GLenum r = glClientWaitSync(fence, flags, 1'000'000'000);
            if (r == GL_ALREADY_SIGNALED || r == GL_CONDITION_SATISFIED || r == GL_WAIT_FAILED) break;
            flags = 0;
        }
        glDeleteSync(fence);
        fence = nullptr;
        stats_.gpuWaitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }

    // Writes `bytes` into this frame's region of `buffer`. A region too small
    // for them makes every region larger: new storage, once in a while (the
    // driver keeps the old one for the frames still drawing from it).
    // Regions are whole multiples of `unit`, one vertex or index.
    void Fill(GLenum target, GLuint buffer, GLsizeiptr& regionBytes, GLsizeiptr unit, const void* data,
              GLsizeiptr bytes) {
        glBindBuffer(target, buffer);
        if (bytes > regionBytes) {
            regionBytes = (bytes + bytes / 2 + unit - 1) / unit * unit;
            glBufferData(target, regionBytes * kFramesInFlight, nullptr, GL_DYNAMIC_DRAW);
        }
        if (bytes == 0) return;
        const GLintptr at = regionBytes * region_;
        // Unsynchronised: the fence waited for in Render says no draw reads this region now.
        void* p = glMapBufferRange(target, at, bytes,
                                   GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        if (!p) {
            // A driver that refuses the map still takes a plain copy.
            glBufferSubData(target, at, bytes, data);
            return;
        }
        std::memcpy(p, data, static_cast<std::size_t>(bytes));
        glUnmapBuffer(target);
    }

    void Upload(const DrawList& list) {
        const auto vbytes = static_cast<GLsizeiptr>(list.vertices().size() * sizeof(Vertex));
        const auto ibytes = static_cast<GLsizeiptr>(list.indices().size() * sizeof(std::uint32_t));
        Fill(GL_ARRAY_BUFFER, vbo_, vboRegionBytes_, sizeof(Vertex), list.vertices().data(), vbytes);
        Fill(GL_ELEMENT_ARRAY_BUFFER, ibo_, iboRegionBytes_, sizeof(std::uint32_t), list.indices().data(), ibytes);
        // A region starts on a whole vertex (its size is a multiple of one).
        baseVertex_ = static_cast<GLint>(vboRegionBytes_ * region_ / static_cast<GLsizeiptr>(sizeof(Vertex)));
        indexBase_ = static_cast<std::size_t>(iboRegionBytes_ * region_);
    }

    // The program of shader `id` for a draw that samples a texture when
    // `textured`, its vertices carrying the shape codes `shapes` (0: not
    // known, the program of every shape).
    Program& ProgramFor(ShaderId id, bool textured, std::uint32_t shapes) {
        if (programs_.size() <= id) programs_.resize(static_cast<std::size_t>(id) + 1);
        const Variant variant{textured, ShaderLibrary::Source(id).byShape ? shapes : 0u};
        std::vector<Program>& set = programs_[id];
        auto it = std::find_if(set.begin(), set.end(), [&](const Program& p) { return p.variant == variant; });
        if (it == set.end()) {
            set.emplace_back().variant = variant;
            it = std::prev(set.end());
        }
        Program& p = *it;
        if (!p.tried) Build(id, p);
        if (p.failed && id != ShaderLibrary::kDefault) return ProgramFor(ShaderLibrary::kDefault, textured, shapes);
        return p;
    }

    void Build(ShaderId id, Program& p) {
        p.tried = true;
        const ShaderSource& src = ShaderLibrary::Source(id);
        if (src.missing) {
            p.failed = true;
            return;
        }
        const std::string variant = VariantLines(p.variant);
        std::filesystem::path cacheFile;
        if (!programCache_.empty()) {
            // Each variant is another program: its own file and key.
            std::string text = std::string(kVersionLine) + variant + src.vertex + '\0' + variant + src.fragment + '\0' +
                               kAttributeLayout;
            cacheFile = ProgramCache::FileFor(programCache_, VariantName(src.name, p.variant), driver_, text);
            if (LoadBinary(cacheFile, src.name, p)) {
                FindUniforms(p);
                return;
            }
        }
        const StartupTimeline::Span span("shader compile", src.name.c_str());
        std::string log;
        GLuint vs = Compile(GL_VERTEX_SHADER, src.vertex, src.name, variant, log);
        GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, src.fragment, src.name, variant, log) : 0;
        if (!vs || !fs) {
            if (vs) glDeleteShader(vs);
            Log::EngineError("Shader compile failed, " + log);
            p.failed = true;
            return;
        }
        p.id = glCreateProgram();
        glAttachShader(p.id, vs);
        glAttachShader(p.id, fs);
        // The layout is fixed for every shader; say so even where a shader omits layout qualifiers.
        glBindAttribLocation(p.id, 0, "a_position");
        glBindAttribLocation(p.id, 1, "a_uv");
        glBindAttribLocation(p.id, 2, "a_color");
        glBindAttribLocation(p.id, 3, "a_shape");
        glBindAttribLocation(p.id, 4, "a_size");
        if (!cacheFile.empty()) glProgramParameteri(p.id, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        glLinkProgram(p.id);
        glDeleteShader(vs);
        glDeleteShader(fs);
        GLint ok = GL_FALSE;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint len = 0;
            glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &len);
            std::string text(static_cast<std::size_t>(len > 0 ? len : 1), '\0');
            glGetProgramInfoLog(p.id, len, nullptr, text.data());
            Log::EngineError("Shader link failed for '" + src.name + "': " + text);
            glDeleteProgram(p.id);
            p.id = 0;
            p.failed = true;
            return;
        }
        if (!cacheFile.empty()) StoreBinary(cacheFile, p);
        FindUniforms(p);
    }

    // The stored binary of a program, when the driver takes it.
    bool LoadBinary(const std::filesystem::path& file, const std::string& name, Program& p) {
        const StartupTimeline::Span span("program binary load", name.c_str());
        std::optional<ProgramCache::Binary> binary = ProgramCache::Load(file);
        if (!binary) return false;
        p.id = glCreateProgram();
        glProgramBinary(p.id, binary->format, binary->bytes.data(), static_cast<GLsizei>(binary->bytes.size()));
        GLint ok = GL_FALSE;
        glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
        if (ok == GL_TRUE) return true;
        // Another driver's, or one this driver no longer reads: compile anew,
        // leaving no error behind for a later check to find.
        while (glGetError() != GL_NO_ERROR) {
        }
        glDeleteProgram(p.id);
        p.id = 0;
        return false;
    }

    void StoreBinary(const std::filesystem::path& file, const Program& p) {
        GLint length = 0;
        glGetProgramiv(p.id, GL_PROGRAM_BINARY_LENGTH, &length);
        if (length <= 0 || static_cast<std::size_t>(length) > ProgramCache::kMaxBinaryBytes) return;
        ProgramCache::Binary binary;
        binary.bytes.resize(static_cast<std::size_t>(length));
        GLenum format = 0;
        GLsizei written = 0;
        glGetProgramBinary(p.id, length, &written, &format, binary.bytes.data());
        if (written <= 0) return;
        binary.bytes.resize(static_cast<std::size_t>(written));
        binary.format = format;
        std::string error;
        // Only the next start is slower for it.
        if (!ProgramCache::Store(file, binary, &error)) Log::EngineWarning("Program cache: " + error);
    }

    void FindUniforms(Program& p) {
        p.worldToClip = glGetUniformLocation(p.id, "u_worldToClip");
        p.texture = glGetUniformLocation(p.id, "u_texture");
        p.alphaClip = glGetUniformLocation(p.id, "u_alphaClip");
        p.time = glGetUniformLocation(p.id, "_Time");
        p.screen = glGetUniformLocation(p.id, "_ScreenParams");
        GLint count = 0;
        glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
        for (GLint i = 0; i < count; ++i) {
            char name[128];
            GLsizei len = 0;
            GLint size = 0;
            GLenum type = 0;
            glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
            std::string n(name, static_cast<std::size_t>(len));
            if (n.rfind("u_", 0) == 0 || n == "_Time" || n == "_ScreenParams") continue;
            const GLint loc = glGetUniformLocation(p.id, n.c_str());
            if (loc >= 0) p.params.push_back({n, loc, type});
        }
    }

    void ApplyMaterial(Program& p, const Material& m) {
        for (const ParamUniform& u : p.params) {
            glm::vec4 v(0.f);
            for (const Material::Param& mp : m.params())
                if (mp.name == u.name) {
                    v = mp.value;
                    break;
                }
            switch (u.type) {
                case GL_FLOAT:
                    glUniform1f(u.location, v.x);
                    break;
                case GL_FLOAT_VEC2:
                    glUniform2f(u.location, v.x, v.y);
                    break;
                case GL_FLOAT_VEC3:
                    glUniform3f(u.location, v.x, v.y, v.z);
                    break;
                case GL_FLOAT_VEC4:
                    glUniform4f(u.location, v.x, v.y, v.z, v.w);
                    break;
                case GL_INT:
                case GL_BOOL:
                    glUniform1i(u.location, static_cast<GLint>(v.x));
                    break;
                default:
                    break;  // samplers and matrices are not material parameters
            }
        }
    }

    // Makes `t`, or the white texture for null, current on unit 0, creating and uploading its GL
    // copy when needed.
    void BindTexture(const Texture* t) {
        GLuint name = white_;
        if (t) {
            // Inserts an empty entry on first sight: no name, version 0, size 0x0. The first
            // upload then happens because the Texture's version differs from 0, and takes the
            // glTexImage2D path because the size differs.
            GpuTexture& g = textures_[t->id()];
            if (!g.id) {
                glGenTextures(1, &g.id);
                glBindTexture(GL_TEXTURE_2D, g.id);
                SetSampling();
                boundTexture_ = g.id;
            }
            if (g.version != t->version()) {
                glBindTexture(GL_TEXTURE_2D, g.id);
                boundTexture_ = g.id;
                // R8 rows are tightly packed. With GL's default alignment of 4, a texture 3 texels
                // wide would be read as if each row took 4 bytes, skewing the image.
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                const bool r8 = t->format() == TextureFormat::R8;
                // Storage is allocated anew when the size changed. Otherwise the texels are
                // replaced in the existing storage.
                if (g.width != t->width() || g.height != t->height()) {
                    glTexImage2D(GL_TEXTURE_2D, 0, r8 ? GL_R8 : GL_RGBA8, t->width(), t->height(), 0,
                                 r8 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, t->data());
                    g.width = t->width();
                    g.height = t->height();
                } else {
                    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), r8 ? GL_RED : GL_RGBA,
                                    GL_UNSIGNED_BYTE, t->data());
                }
                g.version = t->version();
                ++stats_.textureUploads;
            }
            name = g.id;
        }
        if (name != boundTexture_) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, name);
            boundTexture_ = name;
        }
    }

    // Masks draw 1 into the stencil buffer without touching colour, and later commands test
    // against that 1. The marks last until Render clears the stencil, so a mask must come before
    // the commands it affects and applies to all that follow it.
    void SetStencil(StencilMode mode) {
        if (mode == stencil_) return;
        stencil_ = mode;
        switch (mode) {
            case StencilMode::None:
                glDisable(GL_STENCIL_TEST);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                break;
            case StencilMode::WriteMask:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(GL_ALWAYS, 1, 0xFF);
                // GL_REPLACE is the action for a fragment that passes both tests. With the depth
                // test off it counts as passed, so every covered pixel gets the reference value 1.
                glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                break;
            case StencilMode::VisibleInside:
            case StencilMode::VisibleOutside:
                glEnable(GL_STENCIL_TEST);
                glStencilFunc(mode == StencilMode::VisibleInside ? GL_EQUAL : GL_NOTEQUAL, 1, 0xFF);
                glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                break;
        }
    }

    // The frame starts with the scissor test off (see Render).
    void SetScissor(const ScissorRect& rect) {
        if (rect == scissor_) return;
        if (rect.enabled() != scissor_.enabled()) {
            if (rect.enabled())
                glEnable(GL_SCISSOR_TEST);
            else
                glDisable(GL_SCISSOR_TEST);
        }
        // A negative size is a GL error that would leave the previous box in force. Clamped to 0,
        // the box is empty and nothing is drawn.
        if (rect.enabled()) glScissor(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
        scissor_ = rect;
    }

    // The frame starts with blending on (see Render).
    void SetBlend(BlendMode mode) {
        if (mode == blend_) return;
        const bool wasOpaque = blend_ == BlendMode::Opaque;
        blend_ = mode;
        if (mode == BlendMode::Opaque) {
            glDisable(GL_BLEND);
            return;
        }
        if (wasOpaque) glEnable(GL_BLEND);
        // Destination alpha accumulates coverage, so a read-back image is opaque
        // wherever the clear colour was.
        if (mode == BlendMode::Additive)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        else
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }

    // A command of a shader built by shape is drawn in runs of triangles of
    // one set of shape codes, in the list's order, each with its program.
    void Draw(const DrawList& list, const DrawCommand& cmd) {
        if (!ShaderLibrary::Source(cmd.material->shaderId()).byShape || cmd.indexCount == 0) {
            DrawRun(list, cmd, 0u, cmd.firstIndex, cmd.indexCount);
            return;
        }
        const std::vector<Vertex>& v = list.vertices();
        const std::uint32_t* index = list.indices().data() + cmd.firstIndex;
        auto triangle = [&](std::uint32_t at) {
            std::uint32_t mask = 0;
            for (std::uint32_t k = at; k < at + 3 && k < cmd.indexCount; ++k) mask |= ShapeBit(v[index[k]].shape.x);
            return mask;
        };
        std::uint32_t start = 0, shapes = triangle(0);
        for (std::uint32_t i = 3; i < cmd.indexCount; i += 3) {
            const std::uint32_t t = triangle(i);
            if (t == shapes) continue;
            DrawRun(list, cmd, shapes, cmd.firstIndex + start, i - start);
            start = i;
            shapes = t;
        }
        DrawRun(list, cmd, shapes, cmd.firstIndex + start, cmd.indexCount - start);
    }

    // Indices [first, first + count) of `cmd`, with the program of its shapes.
    void DrawRun(const DrawList& list, const DrawCommand& cmd, std::uint32_t shapes, std::uint32_t first,
                 std::uint32_t count) {
        Program& p = ProgramFor(cmd.material->shaderId(), cmd.texture != nullptr, shapes);
        if (!p.id) return;
        if (p.id != boundProgram_) {
            glUseProgram(p.id);
            boundProgram_ = p.id;
            ++stats_.programChanges;
        }
        if (p.frameSet != frame_) {
            p.frameSet = frame_;
            if (p.texture >= 0) glUniform1i(p.texture, 0);
            if (p.time >= 0) glUniform4f(p.time, target_.time, target_.unscaledTime, 0.f, 0.f);
            if (p.screen >= 0) {
                const float w = static_cast<float>(target_.width), h = static_cast<float>(target_.height);
                glUniform4f(p.screen, w, h, w > 0 ? 1.f / w : 0.f, h > 0 ? 1.f / h : 0.f);
            }
        }
        if (p.viewSet != cmd.view) {
            p.viewSet = cmd.view;
            if (p.worldToClip >= 0)
                glUniformMatrix4fv(p.worldToClip, 1, GL_FALSE, glm::value_ptr(list.views()[cmd.view]));
        }
        if (p.materialSet != cmd.material) {
            p.materialSet = cmd.material;
            ApplyMaterial(p, *cmd.material);
        }
        if (p.alphaClipSet != cmd.alphaClip) {
            p.alphaClipSet = cmd.alphaClip;
            if (p.alphaClip >= 0) glUniform1f(p.alphaClip, cmd.alphaClip);
        }
        BindTexture(cmd.texture);
        SetStencil(cmd.stencil);
        SetBlend(cmd.material->blend);
        SetScissor(cmd.scissor);
        glDrawElementsBaseVertex(
            GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
            reinterpret_cast<const void*>(indexBase_ + static_cast<std::size_t>(first) * sizeof(std::uint32_t)),
            baseVertex_);
        ++stats_.drawCalls;
    }

    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
    // Bytes of one region of each buffer; the region this frame writes, and
    // where it starts for the draws.
    GLsizeiptr vboRegionBytes_ = 0, iboRegionBytes_ = 0;
    int region_ = 0;
    GLint baseVertex_ = 0;
    std::size_t indexBase_ = 0;
    // The fence after the last frame that used each region (null: none).
    GLsync fences_[kFramesInFlight] = {};
    // By shader id, the variants built so far (a handful each).
    std::vector<std::vector<Program>> programs_;
    std::filesystem::path programCache_;  // empty: none
    std::string driver_;
    std::unordered_map<std::uint32_t, GpuTexture> textures_;
    // Kept between ReadPixels calls so its memory is reused.
    std::vector<std::uint8_t> scratch_;
    FrameTarget target_;
    std::uint64_t frame_ = 0;
    GLuint boundProgram_ = ~0u, boundTexture_ = ~0u;
    StencilMode stencil_ = StencilMode::None;
    BlendMode blend_ = BlendMode::Alpha;
    ScissorRect scissor_;
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> Renderer::CreateGl(std::string* error, const std::filesystem::path& programCache) {
    // epoxy resolves entry points from whatever context is current; without
    // one, every GL call would crash.
    if (!SDL_GL_GetCurrentContext()) {
        if (error) *error = "no current OpenGL context (create the Window first)";
        return nullptr;
    }
    if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33) {
        if (error)
            *error = "OpenGL 3.3 core is needed (the current context offers version " +
                     std::to_string(epoxy_gl_version()) + ")";
        return nullptr;
    }
    return std::make_unique<GlRenderer>(programCache);
}

}  // namespace engine
