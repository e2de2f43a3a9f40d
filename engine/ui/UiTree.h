#pragma once
// UiTree: the walks over one canvas's hierarchy — layout, drawing and pointer
// hits. Internal to the UI module (Canvas, UiSystem and UI call it).
//
// Order: a node, then its children in sibling order, so a later sibling
// draws over an earlier one and a child over its parent; hits test the
// reverse (topmost first). Only active objects take part; a child without a
// RectTransform passes its parent's rect on to its own children.
#include <glm/vec2.hpp>

#include "engine/ui/UiDraw.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;

struct UiHit {
    Canvas* canvas = nullptr;
    Graphic* graphic = nullptr;
    GameObject* object = nullptr;  // the graphic's object
};

namespace UiTree {

// Lays out every element below the canvas; returns how many rects changed.
int Layout(Canvas& canvas);
void Draw(const Canvas& canvas, UiDrawContext& ctx);
// The topmost raycast target of the canvas under a screen point (drawable pixels).
bool Raycast(const Canvas& canvas, glm::vec2 screen, UiHit& hit);

}  // namespace UiTree
}  // namespace engine
