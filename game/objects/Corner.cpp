/*
 * Registers a corner's fields and builds corners in code, moving the control points off their
 * fixed defaults only for Bezier corners.
 */
#include "game/objects/Corner.h"

ZARNEL_REGISTER(Corner, "Corner") {
    b.Field("position", &Corner::position)
        .Field("isBezier", &Corner::isBezier)
        .Field("controlPoint0", &Corner::controlPoint0)
        .Field("controlPoint1", &Corner::controlPoint1);
}

Corner::Corner(const glm::vec3& _pos, bool _isBezier) : position(_pos), isBezier(_isBezier) {
    if (isBezier) {
        controlPoint0 = position;
        controlPoint1 = position;
    }
}
