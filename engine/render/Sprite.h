#pragma once
// Sprite: a procedural shape drawn by the sprite shader's signed-distance
// functions, anti-aliased at every scale and rotation. The game ships no
// bitmaps; every sprite is one of these.
//
// A sprite is one world unit square (before the object's scale) with its
// pivot at the centre, unless a renderer draws it sliced at a draw size.
// Parameters by shape:
//   Ring          thickness: ring width as a fraction of the outer radius
//   RoundedSquare cornerRadius: fraction of half the shorter side (0 square, 1 capsule)
//   SoftDot       softness: fraction of the radius over which alpha falls to 0
//   SlicedBorder  thickness, cornerRadius: in local units, kept whatever the
//                 draw size (the 9-slice rule: borders do not stretch)
//
// Authored as a built-in name ("Circle", "Ring", …), an asset path
// ("content/…json", a file {"type": "Sprite", "fields": {…}}) or an inline
// object {"shape": "Ring", "thickness": 0.1}.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

#include "engine/content/Fields.h"

namespace engine {

// The numbers are the sprite shader's shape codes (a_shape.x).
enum class SpriteShape : int {
    Square = 1,
    Circle = 2,
    Ring = 3,
    RoundedSquare = 4,
    SoftDot = 5,
    SlicedBorder = 6,
};

// Shape codes beyond sprites: plain coloured geometry and glyphs.
inline constexpr float kShapeSolid = 0.f;
inline constexpr float kShapeGlyph = 7.f;
// A ribbon (trails, lines): v runs 0..1 across it; its sides are anti-aliased.
inline constexpr float kShapeRibbon = 8.f;

struct Sprite {
    ZARNEL_RECORD(Sprite)
public:
    SpriteShape shape = SpriteShape::Square;
    float thickness = 0.2f;
    float cornerRadius = 0.25f;
    float softness = 1.f;
    std::string name;

    // The shared built-in sprite of a shape (its default parameters).
    static const std::shared_ptr<Sprite>& Builtin(SpriteShape shape);
};

}  // namespace engine

ZARNEL_ENUM(engine::SpriteShape, {"Square", engine::SpriteShape::Square}, {"Circle", engine::SpriteShape::Circle},
            {"Ring", engine::SpriteShape::Ring}, {"RoundedSquare", engine::SpriteShape::RoundedSquare},
            {"SoftDot", engine::SpriteShape::SoftDot}, {"SlicedBorder", engine::SpriteShape::SlicedBorder});

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
    static std::string Name() { return "sprite"; }
    static void Read(std::shared_ptr<Sprite>& out, const json& v, LoadContext& ctx);
    static void Copy(const std::shared_ptr<Sprite>& s, std::shared_ptr<Sprite>& d, CloneContext&) { d = s; }
};

}  // namespace engine
