#pragma once
// Corner: one point of a rounded shape's outline (MeshBuilder), in the
// object's local space, world units before scale.
//
// A corner on a curved stretch (isBezier) carries two control points: the
// one on the side of the previous corner (controlPoint0) and the one on the
// side of the next (controlPoint1). A stretch is curved only when both of
// its ends are Bezier corners; otherwise it is straight and the control
// points are not read.
#include <glm/vec3.hpp>

#include "engine/content/Fields.h"

struct Corner {
    ZARNEL_RECORD(Corner)
public:
    glm::vec3 position{0.f};
    bool isBezier = false;
    glm::vec3 controlPoint0{1.f, 1.f, 0.f};
    glm::vec3 controlPoint1{2.f, 1.f, 0.f};

    Corner() = default;
    // A Bezier corner starts with both control points on the corner itself
    // (a straight stretch until they are pulled out); a plain corner keeps
    // the defaults above.
    Corner(const glm::vec3& _pos, bool _isBezier);
};
