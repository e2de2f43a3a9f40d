#pragma once
// LevelScan: the live level's colliders as plane shapes (Geometry.h), read
// from the world as it stands: every active, enabled, solid collider but
// the ball's, plus the colour-gated areas ("Ghost" triggers) that kill a
// ball of another colour. Goals, air fields and portals are triggers the
// ball passes through and are left out. Boxes become their four corners,
// polygons their outline, circles centre and radius, all in world units
// under the objects' transforms. A blinking rectangle counts as a shape
// the ball bounces off in either phase.
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/solver/Geometry.h"

namespace solver {

std::vector<LevelShape> ScanShapes(const engine::GameObject* ball);
// Whether two scans are the same shapes in the same places (to 1e-4 units),
// with the same tags and the same colours given.
bool SameShapes(const std::vector<LevelShape>& a, const std::vector<LevelShape>& b);

// Radius, world units, of the circle collider on `object` (0.25 without one: the shipped ball's).
float BallColliderRadius(const engine::GameObject& object);
// How far from a goal's centre its trigger reaches, world units.
float GoalReach(const engine::GameObject& goal);

}  // namespace solver
