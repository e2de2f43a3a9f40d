#pragma once
// Plane geometry for the solver's aiming: shapes of the level as outlines,
// whether a ball's straight path between two points touches any of them,
// mirror images across the faces the ball bounces off, and the fling's
// touch points on a screen region. Pure functions, no engine state.
//
// Units: world units for the level, drawable pixels (origin bottom-left,
// y up) for the screen; directions are vectors, not necessarily unit.
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/solver/SolverTypes.h"

namespace solver {

// A collider as the ball meets it: a closed outline, or a circle.
struct LevelShape {
    std::vector<glm::vec2> outline;  // world, either winding; empty for a circle
    glm::vec2 centre{0.f};
    float radius = 0.f;  // circles only
    std::string tag;
    bool bounces = false;  // a plain shape: the ball is re-launched off it
    // The palette colour a colour changer ("Color") gives the ball at a touch
    // (a PlayerColor value); -1 for every other shape. A blinking changer
    // switches it on its beat without moving.
    int givesColour = -1;
};

float PointSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b);
float SegmentSegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d);
bool PointInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon);

// Whether a ball of `radius` moving in a straight line from `from` to `to`
// stays clear of every shape.
bool PathClear(glm::vec2 from, glm::vec2 to, float radius, const std::vector<LevelShape>& shapes);

// The outward faces of a shape's outline (the centre of the outline decides outward).
std::vector<Face> FacesOf(const LevelShape& shape);

// Where a ball centred at `from`, aimed at `target`'s mirror image across
// `face` (the face moved out by the ball's radius, where its centre turns),
// turns: the point on the face's line, if it lies on the face and `from` is
// on the outer side. The mirror image itself comes from MirrorAcross.
glm::vec2 MirrorAcross(glm::vec2 point, const Face& face, float offset);
std::optional<glm::vec2> BouncePoint(glm::vec2 from, glm::vec2 mirrorTarget, const Face& face, float offset);

// A screen rectangle, drawable pixels.
struct ScreenRect {
    float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
    bool Contains(glm::vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

// Where touches may go on a screen of w × h pixels: inside it, and out of
// its top 12 % (kept for the in-level HUD, where touches would land on UI),
// `margin` pixels from every edge.
ScreenRect TouchArea(int width, int height, float margin = 2.f);
inline constexpr float kHudShare = 0.12f;

// The press and release points of a fling.
struct FlingTouches {
    glm::vec2 press{0.f}, release{0.f};
};

// Touch points that give a fling whose release point lies along `pull`
// (screen pixels) from the origin the movement measures from: with relative
// aim the ball's own screen point `ball`, else the press point. The release
// goes as far along the pull as `area` allows (far points keep the
// direction true while a flying ball moves on); the press lies on the same
// line, at least `minDrag` pixels before it. None when `area` leaves no
// such pair (a ball in the HUD strip pulled further up).
std::optional<FlingTouches> TouchesFor(glm::vec2 ball, glm::vec2 pull, bool relativeAim, const ScreenRect& area,
                                       float minDrag);

}  // namespace solver
