/*
 * Answers the solver's aiming questions with projections, cross products and clamped distances.
 * PathClear treats the moving ball as a segment and compares its distance to each shape with the
 * ball's radius. FacesOf, MirrorAcross and BouncePoint work in turn for a bounce: take a face,
 * mirror the target across it, then find where the straight line to that image meets the face.
 * TouchArea and TouchesFor turn a wanted direction into two screen points. Where no answer exists,
 * the optional results are empty.
 */
#include "tools/solver/Geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <limits>

namespace solver {
namespace {

// Positive when b points counter-clockwise from a, negative when clockwise, zero when they are
// parallel.
float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// Two segments cross when the ends of each lie on opposite sides of the other's line. Mere
// touching or overlapping can give false here, but SegmentSegmentDistance still gets 0 from an end
// point that lies on the other segment.
bool SegmentsCross(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0.f) != (d2 > 0.f)) && ((d3 > 0.f) != (d4 > 0.f));
}

// Entry and exit of the ray o + t·u through `r` (slab method); none when it misses.
std::optional<std::pair<float, float>> RayThrough(glm::vec2 o, glm::vec2 u, const ScreenRect& r) {
    // Starts with the whole line and lets each axis narrow it. From (5, 5) along (1, 0) in a
    // square from 0 to 10, x gives -5 to 5, y sets no limit, and the result is 0 to 5.
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    const float origin[2] = {o.x, o.y}, dir[2] = {u.x, u.y};
    const float minimum[2] = {r.x0, r.y0}, maximum[2] = {r.x1, r.y1};
    for (int axis = 0; axis < 2; ++axis) {
        // A ray parallel to this pair of sides is between them for its whole length or never, so
        // it is tested once, without dividing by a near-zero value.
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < minimum[axis] || origin[axis] > maximum[axis]) return std::nullopt;
            continue;
        }
        float t0 = (minimum[axis] - origin[axis]) / dir[axis];
        float t1 = (maximum[axis] - origin[axis]) / dir[axis];
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    // An empty range is a miss, and an exit at or before 0 means the rectangle lies behind the
    // origin. An origin inside gets an entry of 0.
    if (hi < lo || hi <= 0.f) return std::nullopt;
    return std::make_pair(std::max(lo, 0.f), hi);
}

}  // namespace

float PointSegmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the two ends. A segment of no length uses a
    // itself, which avoids a division by zero.
    const float t = len2 > 0.f ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return glm::distance(p, a + ab * t);
}

float SegmentSegmentDistance(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    if (SegmentsCross(a, b, c, d)) return 0.f;
    // Segments that do not cross are closest at an end point of one of them, so these four
    // distances are enough.
    return std::min({PointSegmentDistance(a, c, d), PointSegmentDistance(b, c, d), PointSegmentDistance(c, a, b),
                     PointSegmentDistance(d, a, b)});
}

// Counts the edges that a ray from p towards +x meets: an odd number means inside. An empty
// polygon gives false, because the loop never runs.
bool PointInPolygon(glm::vec2 p, const std::vector<glm::vec2>& polygon) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const glm::vec2 a = polygon[i], b = polygon[j];
        // The first test passes only when the ends differ in y, so the division is defined. Its
        // one-sided comparison counts a corner shared by two edges once when the outline passes
        // through the ray there.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside;
}

bool PathClear(glm::vec2 from, glm::vec2 to, float radius, const std::vector<LevelShape>& shapes) {
    for (const LevelShape& s : shapes) {
        if (s.outline.empty()) {
            if (PointSegmentDistance(s.centre, from, to) < s.radius + radius) return false;
            continue;
        }
        // Needed beside the edge test: a short path deep inside a large outline can be further
        // than the radius from every edge.
        if (PointInPolygon(from, s.outline) || PointInPolygon(to, s.outline)) return false;
        for (std::size_t i = 0, j = s.outline.size() - 1; i < s.outline.size(); j = i++)
            if (SegmentSegmentDistance(from, to, s.outline[j], s.outline[i]) < radius) return false;
    }
    return true;
}

std::vector<Face> FacesOf(const LevelShape& shape) {
    std::vector<Face> faces;
    const std::vector<glm::vec2>& o = shape.outline;
    if (o.size() < 3) return faces;
    glm::vec2 centre{0.f};
    for (glm::vec2 p : o) centre += p;
    centre /= static_cast<float>(o.size());
    for (std::size_t i = 0; i < o.size(); ++i) {
        const glm::vec2 a = o[i], b = o[(i + 1) % o.size()];
        const glm::vec2 edge = b - a;
        const float length = glm::length(edge);
        if (length < 1e-4f) continue;
        glm::vec2 normal = glm::vec2(edge.y, -edge.x) / length;
        // Which way the turned edge points depends on the winding, so it is checked against the
        // centre. For a square from (0, 0) to (2, 2), the bottom edge gives (0, -1), and its
        // midpoint lies in that direction from the centre, so it stays.
        if (glm::dot(normal, (a + b) * 0.5f - centre) < 0.f) normal = -normal;
        faces.push_back({a, b, normal});
    }
    return faces;
}

// Steps back twice the signed distance to the shifted line. With a face on the x axis, normal (0,
// 1) and offset 0.5, the point (3, 2) is 1.5 away and lands on (3, -1).
glm::vec2 MirrorAcross(glm::vec2 point, const Face& face, float offset) {
    const glm::vec2 onLine = face.a + face.normal * offset;
    const float side = glm::dot(point - onLine, face.normal);
    return point - face.normal * (2.f * side);
}

std::optional<glm::vec2> BouncePoint(glm::vec2 from, glm::vec2 mirrorTarget, const Face& face, float offset) {
    const glm::vec2 onLine = face.a + face.normal * offset;
    const float sFrom = glm::dot(from - onLine, face.normal);
    const float sTarget = glm::dot(mirrorTarget - onLine, face.normal);
    // The ball must start outside the face and its mirrored target lie behind it.
    if (sFrom <= 0.f || sTarget >= 0.f) return std::nullopt;
    // The signs checked above make the divisor positive and t lie between 0 and 1. From (0, 2) to
    // the image (3, -1), with the line at y 0.5, both distances are 1.5, so t is 0.5 and the hit
    // is (1.5, 0.5).
    const float t = sFrom / (sFrom - sTarget);
    const glm::vec2 hit = from + (mirrorTarget - from) * t;
    const glm::vec2 along = face.b - face.a;
    // The hit's position along the face as a fraction of its length. Outside 0 to 1 the line
    // passes beyond an end of the face, and there is nothing to bounce off.
    const float u = glm::dot(hit - face.a - face.normal * offset, along) / glm::dot(along, along);
    if (u < 0.f || u > 1.f) return std::nullopt;
    return hit;
}

// With y up, the HUD strip comes off the upper limit. A 1080 by 1920 screen with margin 2 gives x
// from 2 to 1078 and y from 2 to 1687.6.
ScreenRect TouchArea(int width, int height, float margin) {
    return {margin, margin, static_cast<float>(width) - margin,
            static_cast<float>(height) * (1.f - kHudShare) - margin};
}

std::optional<FlingTouches> TouchesFor(glm::vec2 ball, glm::vec2 pull, bool relativeAim, const ScreenRect& area,
                                       float minDrag) {
    const float length = glm::length(pull);
    // Written as a negation so that a NaN length is turned down as well as a zero one.
    if (!(length > 1e-6f)) return std::nullopt;
    const glm::vec2 u = pull / length;
    // Presses no further than this before the release: a hand's pull, and
    // long enough for the drag test whatever the zoom.
    constexpr float kPullPixels = 240.f;
    if (relativeAim) {
        // The direction runs from the ball's screen point to the release, so
        // the release goes on the ray from the ball, as far as the area allows.
        const auto span = RayThrough(ball, u, area);
        if (!span) return std::nullopt;
        const auto [enter, exit] = *span;
        // The release sits at the exit and the press 240 pixels before it, but never before the
        // ray enters the area: an exit at 600 puts the press at 360, an exit at 100 from inside
        // puts it at 0.
        const float press = std::max(enter, exit - kPullPixels);
        if (exit - press < minDrag) return std::nullopt;
        return FlingTouches{ball + u * press, ball + u * exit};
    }
    // The direction runs from the press to the release: press near the ball
    // (as a player would), or mid-area when that leaves too short a pull.
    const glm::vec2 starts[2] = {{std::clamp(ball.x, area.x0, area.x1), std::clamp(ball.y, area.y0, area.y1)},
                                 {(area.x0 + area.x1) * 0.5f, (area.y0 + area.y1) * 0.5f}};
    for (glm::vec2 start : starts) {
        const auto span = RayThrough(start, u, area);
        if (!span) continue;
        // Here the press is fixed at the start, so it is the release that is limited, to 480
        // pixels or the edge of the area, whichever comes first.
        const float reach = std::min(span->second, kPullPixels * 2.f);
        if (reach >= minDrag) return FlingTouches{start, start + u * reach};
    }
    return std::nullopt;
}

}  // namespace solver
