/*
 * Holds a shader, a blend mode and named values, reads them from JSON, and settles which material
 * a renderer draws with. The main colour lives in color_, outside the parameter list, and the
 * by-name colour and vector accessors redirect "_Color" there; this is what lets DrawsLike leave
 * it out. ReadMaterial fills a material through the public setters and serves asset files and
 * inline objects alike. A MaterialSlot pairs a shared material with a private instance, and the
 * instance wins once it exists.
 */
#include "engine/render/Material.h"

#include "engine/core/SessionState.h"

namespace engine {

// No lookup is needed here, since shaderId_ is already initialised to the default shader's id.
Material::Material() : shader_(ShaderLibrary::kDefaultName) {}

Material::Material(std::string_view shader) { SetShader(shader); }

// The name and the id must change together: shader() reports the name, while DrawsLike compares
// only the id. An empty name selects the default shader.
void Material::SetShader(std::string_view shader) {
    shader_ = shader.empty() ? std::string(ShaderLibrary::kDefaultName) : std::string(shader);
    shaderId_ = ShaderLibrary::Find(shader_);
}

// The pointer leads into params_, so it is good only until a parameter is added and the vector may
// reallocate.
Material::Param* Material::FindParam(std::string_view name) {
    for (Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

const Material::Param* Material::FindParam(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name) return &p;
    return nullptr;
}

// Keeps one entry per name. Setting an existing name overwrites its kind as well as its value, so
// a Float set again as a Vector becomes a Vector, and the entry keeps its place in the list.
void Material::SetParam(std::string_view name, ParamKind kind, const glm::vec4& value) {
    if (Param* p = FindParam(name)) {
        p->kind = kind;
        p->value = value;
        return;
    }
    params_.push_back({std::string(name), kind, value});
}

void Material::SetColor(std::string_view name, const Color& c) {
    if (name == "_Color") {
        color_ = c;
        return;
    }
    SetParam(name, ParamKind::Color, c.ToVec4());
}

// The stored kind is not checked: a float parameter of 0.5 reads back as the colour (0.5, 0, 0,
// 0).
Color Material::GetColor(std::string_view name) const {
    if (name == "_Color") return color_;
    const Param* p = FindParam(name);
    return p ? Color(p->value) : Color(0, 0, 0, 0);
}

void Material::SetFloat(std::string_view name, float value) { SetParam(name, ParamKind::Float, {value, 0, 0, 0}); }

// Returns the x component whatever the kind, so a vector parameter yields its first number and an
// unset one yields 0.
float Material::GetFloat(std::string_view name) const {
    const Param* p = FindParam(name);
    return p ? p->value.x : 0.f;
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    if (name == "_Color") {
        color_ = Color(value);
        return;
    }
    SetParam(name, ParamKind::Vector, value);
}

glm::vec4 Material::GetVector(std::string_view name) const {
    if (name == "_Color") return color_.ToVec4();
    const Param* p = FindParam(name);
    return p ? p->value : glm::vec4(0.f);
}

bool Material::HasProperty(std::string_view name) const { return name == "_Color" || FindParam(name) != nullptr; }

bool Material::DrawsLike(const Material& other) const {
    // The parameter lists are compared in order, so two materials given the same values in a
    // different order do not count as alike and will not share a batch on this test.
    return this == &other || (shaderId_ == other.shaderId_ && blend == other.blend && params_ == other.params_);
}

namespace {
// Shared by every renderer without a material of its own, so it is the
// session's: a change to it ends with the session.
struct DefaultMaterial {
    std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default";
        return m;
    }();
};
}  // namespace

const std::shared_ptr<Material>& Material::Default() { return SessionState::Current().Get<DefaultMaterial>().material; }

// ---------------------------------------------------------------- reading --

void ReadMaterial(Material& out, const json& v, LoadContext& ctx) {
    if (!v.is_object()) WrongType(ctx, v, "a material object {\"shader\": …}");
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        const json& value = it.value();
        LoadContext::FieldScope scope(ctx, key);
        if (key == "shader") {
            if (!value.is_string()) WrongType(ctx, value, "a shader name");
            out.SetShader(value.get<std::string>());
        } else if (key == "blend") {
            // A blend that is not a string becomes "", matches no name and so ends in the same
            // error as a misspelt one.
            const std::string b = value.is_string() ? value.get<std::string>() : "";
            if (b == "Alpha")
                out.blend = BlendMode::Alpha;
            else if (b == "Additive")
                out.blend = BlendMode::Additive;
            else if (b == "Opaque")
                out.blend = BlendMode::Opaque;
            else
                ctx.Fail("unknown blend " + value.dump() + " (expected \"Alpha\", \"Additive\" or \"Opaque\")");
        } else if (key == "color") {
            Color c;
            FieldCodec<Color>::Read(c, value, ctx);
            out.SetColor(c);
        } else if (key == "floats" || key == "vectors" || key == "colors") {
            // A "_Color" entry under "vectors" or "colors" passes through the setters into the
            // main colour, the same value the "color" key writes.
            if (!value.is_object()) WrongType(ctx, value, "an object of parameters by name");
            for (auto p = value.begin(); p != value.end(); ++p) {
                LoadContext::FieldScope inner(ctx, p.key());
                if (key == "floats") {
                    float f = 0;
                    FieldCodec<float>::Read(f, p.value(), ctx);
                    out.SetFloat(p.key(), f);
                } else if (key == "vectors") {
                    glm::vec4 vec(0.f);
                    FieldCodec<glm::vec4>::Read(vec, p.value(), ctx);
                    out.SetVector(p.key(), vec);
                } else {
                    Color c;
                    FieldCodec<Color>::Read(c, p.value(), ctx);
                    out.SetColor(p.key(), c);
                }
            }
        } else {
            ctx.Fail("unknown material key (expected shader, blend, color, floats, vectors or colors)");
        }
    }
}

std::shared_ptr<Material> AssetTraits<Material>::Load(const std::string& path, LoadContext& ctx) {
    return LoadJsonAsset<Material>(path, ctx, "Material", ReadMaterial);
}

// ------------------------------------------------------------------ slots --

MaterialSlot::MaterialSlot(const MaterialSlot& other)
    : shared(other.shared), instance(other.instance ? std::make_unique<Material>(*other.instance) : nullptr) {}

MaterialSlot& MaterialSlot::operator=(const MaterialSlot& other) {
    // Skipping self-assignment keeps the present instance alive, so references handed out by
    // Instance() stay valid. In a real assignment the old instance is destroyed and such
    // references dangle.
    if (this != &other) {
        shared = other.shared;
        instance = other.instance ? std::make_unique<Material>(*other.instance) : nullptr;
    }
    return *this;
}

const Material& MaterialSlot::Current() const {
    if (instance) return *instance;
    if (shared) return *shared;
    return *Material::Default();
}

Material& MaterialSlot::Instance() {
    // The copy is taken once. From then on changes to the shared material no longer reach this
    // slot. The copy's name gets a suffix, as in "Default (Instance)".
    if (!instance) {
        instance = std::make_unique<Material>(shared ? *shared : *Material::Default());
        instance->name += " (Instance)";
    }
    return *instance;
}

// Both pointers are cleared first, so the result depends on v alone: null leaves the slot empty
// and drawing with the default, a string fills `shared`, and an object fills `instance`.
void FieldCodec<MaterialSlot>::Read(MaterialSlot& out, const json& v, LoadContext& ctx) {
    out.instance.reset();
    out.shared.reset();
    if (v.is_null()) return;
    if (v.is_string()) {
        out.shared = AssetCache::Load<Material>(v.get<std::string>(), ctx);
        return;
    }
    if (!v.is_object()) WrongType(ctx, v, "a material asset path or an inline material object");
    // An inline object starts from a newly constructed material, not from a copy of
    // Material::Default(), so keys it omits keep the class defaults: default shader, white, Alpha
    // blend.
    auto m = std::make_unique<Material>();
    m->name = ctx.object + " (Inline)";
    ReadMaterial(*m, v, ctx);
    out.instance = std::move(m);
}

}  // namespace engine
