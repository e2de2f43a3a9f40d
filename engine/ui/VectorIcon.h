#pragma once
// Vector icons: the game's symbols (hand, lock, pause, skip, play, back,
// settings, star, check, reload), built from geometry into the draw list, so they
// are crisp at any size and the game ships no bitmaps.
//
// Each icon is designed in a unit square (-0.5..0.5, y up) and drawn into a
// square of `side` local units about `center`. Fills and strokes are plain
// triangles with a one-pixel fringe whose alpha falls to 0 (anti-aliasing
// that follows the drawn size); rounded parts are the sprite shader's
// rounded boxes. An icon's parts never overlap, so a half-transparent icon
// shows no darker seams.
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/content/Fields.h"

namespace engine {

class DrawList;
class Material;

enum class IconShape { None, Hand, Lock, Pause, Skip, Play, Back, Settings, Star, Check, Reload };

// `pixel`: the size of one drawable pixel in local units (the fringe width).
void DrawIcon(DrawList& list, const Material& material, const glm::mat4& model, IconShape icon, glm::vec2 center,
              float side, const glm::vec4& color, float pixel);

}  // namespace engine

ZARNEL_ENUM(engine::IconShape, {"None", engine::IconShape::None}, {"Hand", engine::IconShape::Hand},
            {"Lock", engine::IconShape::Lock}, {"Pause", engine::IconShape::Pause}, {"Skip", engine::IconShape::Skip},
            {"Play", engine::IconShape::Play}, {"Back", engine::IconShape::Back},
            {"Settings", engine::IconShape::Settings}, {"Star", engine::IconShape::Star},
            {"Check", engine::IconShape::Check}, {"Reload", engine::IconShape::Reload});
