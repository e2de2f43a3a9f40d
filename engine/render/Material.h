#pragma once
// Material: a named shader plus the values it draws with.
//
// The main colour ("_Color") tints every vertex a renderer draws (it is
// multiplied into the vertex colour, so materials that differ only in it
// still share a batch). Other parameters — floats, vectors, colours by name
// ("_tiling", "_scale", "_rotation", "_Offset", "_effectColor") — reach the
// shader as uniforms of the same name; a uniform a material does not set
// reads 0.
//
// Who owns which material: every renderer draws with its own instance once
// anything asks for it (RendererComponent::material()), so a fade of one
// object never changes another; until then it draws with its shared
// material. Shared materials are assets (content/materials/<name>.json,
// loaded once through AssetCache) used by several renderers or UI images; a
// change to one shows on every user that has not taken its own instance.
// Main thread only.
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/render/Shader.h"

namespace engine {

// Opaque: written over what is below, no blending and no read of the
// framebuffer (a full-screen background whose alpha is always 1 looks the
// same either way and costs a software renderer far less).
enum class BlendMode : std::uint8_t { Alpha, Additive, Opaque };

class Material {
public:
    enum class ParamKind : std::uint8_t { Float, Vector, Color };
    struct Param {
        std::string name;
        ParamKind kind;
        glm::vec4 value;  // a float lives in x
        friend bool operator==(const Param&, const Param&) = default;
    };

    Material();
    explicit Material(std::string_view shader);

    // Asset path or a name for messages.
    std::string name;

    const std::string& shader() const { return shader_; }
    ShaderId shaderId() const { return shaderId_; }
    void SetShader(std::string_view shader);

    BlendMode blend = BlendMode::Alpha;

    // The main colour, "_Color".
    Color color() const { return color_; }
    void SetColor(const Color& c) { color_ = c; }

    void SetColor(std::string_view name, const Color& c);
    // The named colour; unset parameters read (0, 0, 0, 0), "_Color" the main colour.
    Color GetColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetVector(std::string_view name, const glm::vec4& value);
    glm::vec4 GetVector(std::string_view name) const;
    bool HasProperty(std::string_view name) const;

    const std::vector<Param>& params() const { return params_; }

    // Same shader, blend and parameters, the main colour aside: draws with
    // either material may share one batch.
    bool DrawsLike(const Material& other) const;

    // The material of renderers that were given none (default shader, white).
    // Shared by all of them: never change it; take an instance instead.
    static const std::shared_ptr<Material>& Default();

private:
    Param* FindParam(std::string_view name);
    const Param* FindParam(std::string_view name) const;
    void SetParam(std::string_view name, ParamKind kind, const glm::vec4& value);

    std::string shader_;
    ShaderId shaderId_ = ShaderLibrary::kDefault;
    Color color_ = Color::White();
    std::vector<Param> params_;
};

// Reads a material description (an asset file's document, or an inline
// object in a scene):
//   {"shader": "line_dots", "blend": "Alpha" | "Additive" | "Opaque", "color": [r, g, b, a],
//    "floats": {"_rotation": 45}, "vectors": {"_tiling": [1, 1, 0, 0]},
//    "colors": {"_effectColor": "#FFFFFF"}}
// Every key is optional; an unknown key is a content error.
void ReadMaterial(Material& out, const json& v, LoadContext& ctx);

template <>
struct AssetTraits<Material> {
    static std::shared_ptr<Material> Load(const std::string& path, LoadContext& ctx);
};

// A renderer's material: the shared one it was given, and its own instance
// once it has one. Authored as an asset path (shared) or an inline object
// (the renderer's own). A copied renderer (Instantiate) shares the same
// shared material and gets its own copy of the instance.
struct MaterialSlot {
    std::shared_ptr<Material> shared;
    std::unique_ptr<Material> instance;

    MaterialSlot() = default;
    MaterialSlot(const MaterialSlot& other);
    MaterialSlot& operator=(const MaterialSlot& other);
    MaterialSlot(MaterialSlot&&) noexcept = default;
    MaterialSlot& operator=(MaterialSlot&&) noexcept = default;

    // What drawing uses: the instance, else the shared material, else the default.
    const Material& Current() const;
    // The instance, made from the shared (or default) material on first call.
    Material& Instance();
};

template <>
struct FieldCodec<MaterialSlot> {
    static std::string Name() { return "material"; }
    static void Read(MaterialSlot& out, const json& v, LoadContext& ctx);
    static void Copy(const MaterialSlot& s, MaterialSlot& d, CloneContext&) { d = s; }
};

}  // namespace engine
