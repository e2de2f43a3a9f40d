#pragma once
// RenderContext: what a renderer sees while the frame is built.
#include "engine/render/DrawList.h"

namespace engine {

class Camera;

struct RenderContext {
    DrawList& list;
    const Camera* camera = nullptr;  // the view being drawn; null in a pixel overlay
    float pixelsPerUnit = 1.f;       // drawable pixels per world unit of this view
    float deltaTime = 0.f;           // game seconds since the last frame (0 in a pause)
    double time = 0.0;               // game seconds since start
};

}  // namespace engine
