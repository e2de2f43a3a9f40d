#pragma once
// ShapeFrame: how a collider's local outline becomes Box2D shapes on the
// body that carries it. Used by the collider kinds and PhysicsWorld only.
//
// The rule: 2D colliders take the z turn and the projected scale. A local
// point (x, y, 0) goes through the collider object's whole world matrix and
// is projected onto the world's xy plane (z dropped), which is exactly what
// the orthographic camera shows; the result is expressed in the frame of the
// host body (its position and angle). So a turn about z turns the shape, any
// scale (also a parent's) stretches it, and a turn about y narrows it and,
// past 90 degrees, mirrors it. Shapes too small for Box2D (which asserts on
// polygons thinner than its linear slop, 0.005 world units) are left out.
#include <box2d/box2d.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat2x2.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <span>
#include <vector>

namespace engine {

// One Box2D shape in the host body's frame.
struct BuiltShape {
    bool isCircle = false;
    b2CircleShape circle;
    b2PolygonShape polygon;
};

struct ShapeFrame {
    // body point = linear * local point + origin
    glm::mat2 linear{1.f};
    glm::vec2 origin{0.f};

    // `world` is the collider object's localToWorldMatrix; the host body
    // sits at `bodyPosition` turned by `bodyAngle` radians.
    static ShapeFrame Make(const glm::mat4& world, b2Vec2 bodyPosition, float bodyAngle);

    glm::vec2 Map(glm::vec2 local) const { return linear * local + origin; }
    // How much a local length grows: the longer of the two mapped axes.
    float MaxScale() const;
};

// Smallest shapes Box2D takes safely: a circle's radius and a polygon's area
// (both from its linear slop), and the distance under which corners weld.
constexpr float kMinCircleRadius = b2_linearSlop;
constexpr float kMinPolygonArea = b2_linearSlop * b2_linearSlop;
constexpr float kWeldDistance = b2_linearSlop;

// A circle keeps the longer of its two projected axes (Box2D has no
// ellipse) and leaves the world when its projected area falls under the
// polygon minimum, as a box of the same scale would.
// Maps a convex local polygon (either winding) through the frame and appends
// it when Box2D can hold it. Returns false when it was too small.
bool AddConvexPolygon(const ShapeFrame& frame, std::span<const glm::vec2> local, std::vector<BuiltShape>& out);
bool AddCircle(const ShapeFrame& frame, glm::vec2 localCenter, float localRadius, std::vector<BuiltShape>& out);

// True when the fixture's shape already is `built` (within a small
// tolerance), so a transform that only moved does not touch Box2D.
bool SameShape(const b2Shape& current, const BuiltShape& built);
// Overwrites a fixture's shape in place (same kind); keeps its contacts.
void AssignShape(b2Shape& current, const BuiltShape& built);

// Angle (radians) of the object's x axis projected onto the xy plane; the
// turn a 2D body takes from a 3D rotation.
float ProjectedAngle(const glm::quat& rotation);

}  // namespace engine
