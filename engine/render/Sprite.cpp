/*
 * Turns authored JSON into shared Sprite pointers and keeps one shared instance for each built-in
 * shape. A string is tried as a shape name first and as an asset path second, an object becomes a
 * sprite of its own, and null clears the pointer.
 */
#include "engine/render/Sprite.h"

#include <array>

namespace engine {

ZARNEL_REGISTER(Sprite, "Sprite") {
    b.Field("shape", &Sprite::shape)
        .Field("thickness", &Sprite::thickness)
        .Field("cornerRadius", &Sprite::cornerRadius)
        .Field("softness", &Sprite::softness);
}

const std::shared_ptr<Sprite>& Sprite::Builtin(SpriteShape shape) {
    // Filled once, on the first call, and indexed by shape code. Codes start at 1, so slot 0 is
    // free to repeat Square as the fallback.
    static const std::array<std::shared_ptr<Sprite>, 7> builtins = [] {
        std::array<std::shared_ptr<Sprite>, 7> a;
        for (const auto& [name, value] : EnumTraits<SpriteShape>::Values()) {
            auto s = std::make_shared<Sprite>();
            s->shape = value;
            s->name = std::string(name);
            if (value == SpriteShape::SlicedBorder) {
                s->thickness = 0.1f;
                s->cornerRadius = 0.f;
            }
            a[static_cast<int>(value)] = s;
        }
        a[0] = a[static_cast<int>(SpriteShape::Square)];
        return a;
    }();
    const int i = static_cast<int>(shape);
    // A code outside 1 to 6, such as 9 from a bad cast, yields Square instead of reading past the
    // array.
    return builtins[i >= 1 && i <= 6 ? i : 0];
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(std::shared_ptr<Sprite>& out, const json& v, LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        for (const auto& [name, value] : EnumTraits<SpriteShape>::Values())
            if (name == s) {
                out = Sprite::Builtin(value);
                return;
            }
        if (s.find('/') == std::string::npos)
            ctx.Fail("unknown sprite \"" + s +
                     "\" (a built-in shape: Square, Circle, Ring, RoundedSquare, SoftDot, "
                     "SlicedBorder; or a path content/…json)");
        out = AssetCache::Load<Sprite>(s, ctx);
        return;
    }
    if (!v.is_object()) WrongType(ctx, v, "a sprite name, path or object");
    auto sprite = std::make_shared<Sprite>();
    FieldCodec<Sprite>::Read(*sprite, v, ctx);
    // These defaults depend on the shape, which is known only after the fields are read. Testing
    // the JSON keys keeps authored values: a SlicedBorder with only cornerRadius 0.3 keeps it and
    // gets thickness 0.1.
    if (sprite->shape == SpriteShape::SlicedBorder && !v.contains("thickness")) sprite->thickness = 0.1f;
    if (sprite->shape == SpriteShape::SlicedBorder && !v.contains("cornerRadius")) sprite->cornerRadius = 0.f;
    out = std::move(sprite);
}

}  // namespace engine
