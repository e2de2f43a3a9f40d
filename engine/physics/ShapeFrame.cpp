#include "engine/physics/ShapeFrame.h"

#include <algorithm>
#include <cmath>
#include <glm/matrix.hpp>

namespace engine {

ShapeFrame ShapeFrame::Make(const glm::mat4& world, b2Vec2 bodyPosition, float bodyAngle) {
    const float c = std::cos(bodyAngle), s = std::sin(bodyAngle);
    // Inverse turn of the body: R(-angle), columns (c, -s) and (s, c).
    const glm::mat2 unturn(c, -s, s, c);
    const glm::mat2 projected(world[0][0], world[0][1], world[1][0], world[1][1]);
    const glm::vec2 translation(world[3][0] - bodyPosition.x, world[3][1] - bodyPosition.y);
    ShapeFrame f;
    f.linear = unturn * projected;
    f.origin = unturn * translation;
    return f;
}

float ShapeFrame::MaxScale() const {
    const float a = std::sqrt(linear[0].x * linear[0].x + linear[0].y * linear[0].y);
    const float b = std::sqrt(linear[1].x * linear[1].x + linear[1].y * linear[1].y);
    return std::max(a, b);
}

bool AddConvexPolygon(const ShapeFrame& frame, std::span<const glm::vec2> local, std::vector<BuiltShape>& out) {
    if (local.size() < 3 || local.size() > b2_maxPolygonVertices) return false;
    b2Vec2 pts[b2_maxPolygonVertices];
    int n = 0;
    for (const glm::vec2& p : local) {
        const glm::vec2 m = frame.Map(p);
        if (!std::isfinite(m.x) || !std::isfinite(m.y)) return false;
        const b2Vec2 v(m.x, m.y);
        // Box2D welds closer corners itself and asserts if fewer than three
        // remain; weld here, a little more eagerly, so it never has to.
        if (n > 0 && b2DistanceSquared(v, pts[n - 1]) < kWeldDistance * kWeldDistance) continue;
        pts[n++] = v;
    }
    while (n > 1 && b2DistanceSquared(pts[n - 1], pts[0]) < kWeldDistance * kWeldDistance) --n;
    if (n < 3) return false;
    float twiceArea = 0.f;
    for (int i = 0; i < n; ++i) twiceArea += b2Cross(pts[i], pts[(i + 1) % n]);
    // A mirroring frame (a y turn past 90 degrees, a negative scale) flips the winding.
    if (twiceArea < 0.f) {
        std::reverse(pts, pts + n);
        twiceArea = -twiceArea;
    }
    if (0.5f * twiceArea < kMinPolygonArea) return false;
    // Welding can leave a corner within the slop of a non-neighbour; the
    // hull Box2D builds would then be degenerate too. Refuse such slivers.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (b2DistanceSquared(pts[i], pts[j]) < kWeldDistance * kWeldDistance) return false;
    BuiltShape shape;
    shape.isCircle = false;
    shape.polygon.Set(pts, n);
    if (shape.polygon.m_count < 3) return false;
    out.push_back(shape);
    return true;
}

bool AddCircle(const ShapeFrame& frame, glm::vec2 localCenter, float localRadius, std::vector<BuiltShape>& out) {
    const float radius = std::abs(localRadius) * frame.MaxScale();
    const glm::vec2 c = frame.Map(localCenter);
    if (!(radius >= kMinCircleRadius) || !std::isfinite(radius) || !std::isfinite(c.x) || !std::isfinite(c.y))
        return false;
    // Box2D has no ellipse: a squashed circle keeps its longer axis, but one
    // squashed flat (scale 0 on an axis, seen edge-on) has no area to keep.
    const float projectedArea = localRadius * localRadius * std::abs(glm::determinant(frame.linear));
    if (!(projectedArea >= kMinPolygonArea)) return false;
    BuiltShape shape;
    shape.isCircle = true;
    shape.circle.m_radius = radius;
    shape.circle.m_p.Set(c.x, c.y);
    out.push_back(shape);
    return true;
}

namespace {
bool Near(float a, float b, float tolerance) { return std::abs(a - b) <= tolerance; }
}  // namespace

bool SameShape(const b2Shape& current, const BuiltShape& built) {
    // A millionth of a unit per unit of size: far below anything visible,
    // above the rounding of recomputing the same matrices.
    if (built.isCircle) {
        if (current.GetType() != b2Shape::e_circle) return false;
        const auto& c = static_cast<const b2CircleShape&>(current);
        const float tol =
            1e-6f * std::max(1.f, built.circle.m_radius + b2Abs(built.circle.m_p.x) + b2Abs(built.circle.m_p.y));
        return Near(c.m_radius, built.circle.m_radius, tol) && Near(c.m_p.x, built.circle.m_p.x, tol) &&
               Near(c.m_p.y, built.circle.m_p.y, tol);
    }
    if (current.GetType() != b2Shape::e_polygon) return false;
    const auto& p = static_cast<const b2PolygonShape&>(current);
    if (p.m_count != built.polygon.m_count) return false;
    for (int i = 0; i < p.m_count; ++i) {
        const b2Vec2 a = p.m_vertices[i], b = built.polygon.m_vertices[i];
        const float tol = 1e-6f * std::max(1.f, b2Abs(b.x) + b2Abs(b.y));
        if (!Near(a.x, b.x, tol) || !Near(a.y, b.y, tol)) return false;
    }
    return true;
}

void AssignShape(b2Shape& current, const BuiltShape& built) {
    if (built.isCircle)
        static_cast<b2CircleShape&>(current) = built.circle;
    else
        static_cast<b2PolygonShape&>(current) = built.polygon;
}

float ProjectedAngle(const glm::quat& rotation) {
    const glm::vec3 x = rotation * glm::vec3(1.f, 0.f, 0.f);
    if (x.x * x.x + x.y * x.y > 1e-10f) return std::atan2(x.y, x.x);
    // The x axis points at the camera: read the turn from the y axis.
    const glm::vec3 y = rotation * glm::vec3(0.f, 1.f, 0.f);
    return std::atan2(-y.x, y.y);
}

}  // namespace engine
