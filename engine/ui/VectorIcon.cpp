/*
 * Turns an icon choice into triangles in a draw list. DrawIcon makes a Painter for the target
 * square and picks one function per shape; that function gives outlines, polylines or boxes in
 * unit coordinates, and the Painter maps them to world space and appends them. The triangle parts
 * reserve their vertices and indices up front, so those counts must match the loops that fill
 * them.
 */
#include "engine/ui/VectorIcon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <span>

#include "engine/render/DrawList.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

glm::vec2 Perp(glm::vec2 v) { return {-v.y, v.x}; }  // a quarter turn to the left
// Degrees run anticlockwise from the +x axis: Polar(90, 0.5) is (0, 0.5), straight up.
glm::vec2 Polar(float degrees, float radius) {
    const float a = degrees * kPi / 180.f;
    return {radius * std::cos(a), radius * std::sin(a)};
}

// Builds one icon's geometry in its unit square.
class Painter {
public:
    // The list, material and model are kept by reference and must outlive the painter. A pixel of
    // 1 in a square of side 64 gives a fringe of 1/64, about 0.0156.
    Painter(DrawList& list, const Material& material, const glm::mat4& model, glm::vec2 center, float side,
            const glm::vec4& color, float pixel)
        : list_(list),
          material_(material),
          model_(model),
          center_(center),
          side_(side),
          color_(color),
          fringe_(side > 0.f ? pixel / side : 0.f) {}

    // A counter-clockwise polygon, every point seen from `fan` in turn
    // (convex, or star-shaped about `fan`).
    void Polygon(std::span<const glm::vec2> pts, glm::vec2 fan) {
        const std::size_t n = pts.size();
        if (n < 3) return;
        Normals(pts, true);
        // The fan point plus a solid and a faded ring, with three triangles per edge: the hand's
        // 19 points take 39 vertices and 171 indices.
        DrawList::Span s =
            list_.Append(material_, nullptr, StencilMode::None, static_cast<int>(1 + 2 * n), static_cast<int>(9 * n));
        s.vertices[0] = V(fan, 1.f);
        for (std::size_t i = 0; i < n; ++i) {
            // The fringe straddles the outline, half inside and half outside, so half coverage
            // falls on the true edge and the shape keeps its designed size.
            s.vertices[1 + i] = V(pts[i] - normals_[i] * (0.5f * fringe_), 1.f);
            s.vertices[1 + n + i] = V(pts[i] + normals_[i] * (0.5f * fringe_), 0.f);
        }
        std::uint32_t* idx = s.indices;
        const std::uint32_t b = s.baseVertex, nn = static_cast<std::uint32_t>(n);
        for (std::uint32_t i = 0; i < nn; ++i) {
            const std::uint32_t j = (i + 1) % nn;
            idx = Tri(idx, b, b + 1 + i, b + 1 + j);
            idx = Quad(idx, b + 1 + i, b + 1 + nn + i, b + 1 + nn + j, b + 1 + j);
        }
    }

    // The band between two counter-clockwise outlines of equal point count,
    // point i of each at the same angle (a ring with a toothed rim).
    void Annulus(std::span<const glm::vec2> outer, std::span<const glm::vec2> inner) {
        const std::size_t n = outer.size();
        if (n < 3 || inner.size() != n) return;
        // Four rings of n: outer solid, outer faded, inner solid, inner faded. Three quads join
        // them per step, so the gear's 40 points take 160 vertices and 720 indices.
        DrawList::Span s =
            list_.Append(material_, nullptr, StencilMode::None, static_cast<int>(4 * n), static_cast<int>(18 * n));
        Normals(outer, true);
        for (std::size_t i = 0; i < n; ++i) {
            s.vertices[i] = V(outer[i] - normals_[i] * (0.5f * fringe_), 1.f);
            s.vertices[n + i] = V(outer[i] + normals_[i] * (0.5f * fringe_), 0.f);
        }
        // Overwrites normals_, so both outer rings must already be written. These normals point
        // away from the centre, into the band, so the signs swap: solid lies outwards and the fade
        // runs into the hole.
        Normals(inner, true);
        for (std::size_t i = 0; i < n; ++i) {
            s.vertices[2 * n + i] = V(inner[i] + normals_[i] * (0.5f * fringe_), 1.f);
            s.vertices[3 * n + i] = V(inner[i] - normals_[i] * (0.5f * fringe_), 0.f);
        }
        std::uint32_t* idx = s.indices;
        const std::uint32_t b = s.baseVertex, nn = static_cast<std::uint32_t>(n);
        for (std::uint32_t i = 0; i < nn; ++i) {
            const std::uint32_t j = (i + 1) % nn;
            idx = Quad(idx, b + i, b + j, b + 2 * nn + j, b + 2 * nn + i);
            idx = Quad(idx, b + nn + i, b + nn + j, b + j, b + i);
            idx = Quad(idx, b + 2 * nn + i, b + 2 * nn + j, b + 3 * nn + j, b + 3 * nn + i);
        }
    }

    // An open polyline `width` wide; round caps where asked, else flat ends
    // (which another part covers).
    void Stroke(std::span<const glm::vec2> pts, float width, bool roundCaps) {
        const std::size_t m = pts.size();
        if (m < 2) return;
        // Distances from the middle line to the solid and faded limits: width 0.15 with fringe
        // 0.02 gives 0.065 and 0.085. A line thinner than its fringe has no solid core, so core
        // stops at 0.
        const float core = std::max(0.f, 0.5f * width - 0.5f * fringe_), edge = 0.5f * width + 0.5f * fringe_;
        offsets_.resize(m);
        for (std::size_t i = 0; i < m; ++i) {
            // Neighbouring points must differ, since normalising a zero step gives NaN.
            const glm::vec2 before = i > 0 ? Perp(glm::normalize(pts[i] - pts[i - 1])) : glm::vec2(0.f);
            const glm::vec2 after = i + 1 < m ? Perp(glm::normalize(pts[i + 1] - pts[i])) : glm::vec2(0.f);
            // An end point has one neighbour; passing that normal twice makes Miter return it
            // unchanged, which cuts the end square.
            offsets_[i] = Miter(i == 0 ? after : before, i + 1 == m ? before : after);
        }
        DrawList::Span s = list_.Append(material_, nullptr, StencilMode::None, static_cast<int>(4 * m),
                                        static_cast<int>(18 * (m - 1)));
        for (std::size_t i = 0; i < m; ++i) {
            s.vertices[4 * i + 0] = V(pts[i] + offsets_[i] * edge, 0.f);
            s.vertices[4 * i + 1] = V(pts[i] + offsets_[i] * core, 1.f);
            s.vertices[4 * i + 2] = V(pts[i] - offsets_[i] * core, 1.f);
            s.vertices[4 * i + 3] = V(pts[i] - offsets_[i] * edge, 0.f);
        }
        std::uint32_t* idx = s.indices;
        const std::uint32_t b = s.baseVertex;
        for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(m); ++i) {
            const std::uint32_t a = b + 4 * i, c = b + 4 * (i + 1);
            for (std::uint32_t k = 0; k < 3; ++k) idx = Quad(idx, a + k, c + k, c + k + 1, a + k + 1);
        }
        if (roundCaps) {
            // Each cap faces away from the neighbouring point and shares core and edge, so its
            // fringe meets the stroke's without a step.
            Cap(pts[0], glm::normalize(pts[0] - pts[1]), core, edge);
            Cap(pts[m - 1], glm::normalize(pts[m - 1] - pts[m - 2]), core, edge);
        }
    }

    // A rounded box of the sprite shader (anti-aliased by its distance field).
    void RoundBox(glm::vec2 c, glm::vec2 size, float cornerFraction) {
        const glm::vec2 h = 0.5f * size;
        const glm::vec3 corners[4] = {W({c.x - h.x, c.y - h.y}), W({c.x + h.x, c.y - h.y}), W({c.x + h.x, c.y + h.y}),
                                      W({c.x - h.x, c.y + h.y})};
        const glm::vec4 shape(static_cast<float>(SpriteShape::RoundedSquare), 0.f, cornerFraction, 0.f);
        list_.Quad(material_, StencilMode::None, corners, color_, shape, size * side_);
    }

private:
    glm::vec3 W(glm::vec2 unit) const {
        // Unit x 0.5 in a square of side 40 centred at x = 10 lands at local x = 30. The product's
        // w is dropped below, so the model matrix must be affine.
        const glm::vec2 local = center_ + unit * side_;
        return glm::vec3(model_ * glm::vec4(local.x, local.y, 0.f, 1.f));
    }
    Vertex V(glm::vec2 unit, float coverage) const {
        glm::vec4 c = color_ * material_.color().ToVec4();
        c.a *= coverage;
        return {W(unit), {0.f, 0.f}, c, glm::vec4(kShapeSolid, 0.f, 0.f, 0.f), {1.f, 1.f}};
    }
    // The offset direction at a corner between two edge normals, lengthened
    // so the band keeps its width (limited at sharp corners).
    static glm::vec2 Miter(glm::vec2 a, glm::vec2 b) {
        glm::vec2 m = a + b;
        const float len = glm::length(m);
        // Opposite normals, where the path doubles straight back, cancel and leave no direction to
        // normalise.
        if (len < 1e-6f) return a;
        m /= len;
        // Dividing by the cosine of half the turn restores the width: a right angle gives 1 /
        // 0.707, about 1.41. The floor of 0.35 limits the lengthening to about 2.86.
        return m / std::max(glm::dot(m, a), 0.35f);
    }
    // Outward offsets of a counter-clockwise closed outline.
    void Normals(std::span<const glm::vec2> pts, bool closed) {
        const std::size_t n = pts.size();
        // One buffer serves every Painter, so a call replaces the previous outline's normals, and
        // icons must be drawn from one thread at a time.
        normals_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const glm::vec2& prev = pts[(i + n - 1) % n];
            const glm::vec2& here = pts[i];
            const glm::vec2& next = pts[(i + 1) % n];
            // The inside of a counter-clockwise outline is on its left, so the negated left turn
            // points out: a bottom edge running right gets (0, -1).
            const glm::vec2 before = -Perp(glm::normalize(here - prev)), after = -Perp(glm::normalize(next - here));
            normals_[i] = closed ? Miter(before, after) : after;
        }
    }
    // Half a disc beyond `end`, facing `out`, meeting the stroke's edges.
    void Cap(glm::vec2 end, glm::vec2 out, float core, float edge) {
        constexpr int kSteps = 8;
        const glm::vec2 left = Perp(out);
        // Nine rays with a solid and a faded point each, plus the centre, make 19 vertices; eight
        // wedges of three triangles make 72 indices.
        DrawList::Span s = list_.Append(material_, nullptr, StencilMode::None, 1 + 2 * (kSteps + 1), 9 * kSteps);
        s.vertices[0] = V(end, 1.f);
        for (int k = 0; k <= kSteps; ++k) {
            // From the left edge, round the tip, to the right edge.
            const float a = kPi * static_cast<float>(k) / kSteps;
            const glm::vec2 dir = left * std::cos(a) + out * std::sin(a);
            s.vertices[1 + 2 * k] = V(end + dir * core, 1.f);
            s.vertices[2 + 2 * k] = V(end + dir * edge, 0.f);
        }
        std::uint32_t* idx = s.indices;
        const std::uint32_t b = s.baseVertex;
        for (std::uint32_t k = 0; k < kSteps; ++k) {
            const std::uint32_t c0 = b + 1 + 2 * k, c1 = c0 + 2;
            idx = Tri(idx, b, c0, c1);
            idx = Quad(idx, c0, c0 + 1, c1 + 1, c1);
        }
    }
    static std::uint32_t* Tri(std::uint32_t* idx, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        idx[0] = a;
        idx[1] = b;
        idx[2] = c;
        return idx + 3;
    }
    static std::uint32_t* Quad(std::uint32_t* idx, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        idx = Tri(idx, a, b, c);
        return Tri(idx, a, c, d);
    }

    DrawList& list_;
    const Material& material_;
    const glm::mat4& model_;
    glm::vec2 center_;
    float side_;
    glm::vec4 color_;
    float fringe_;  // one pixel, in unit-square units
    // Scratch kept between icons: drawing allocates nothing once warm.
    static inline std::vector<glm::vec2> normals_, offsets_;
};

void Hand(Painter& p) {
    // A pointing hand, finger up; every point seen in turn from the palm.
    static const glm::vec2 outline[] = {
        {0.32f, -0.05f},  {0.26f, 0.04f},   {0.18f, 0.05f},  {0.12f, 0.02f},   {0.06f, 0.04f},
        {0.0f, 0.06f},    {0.0f, 0.36f},    {-0.02f, 0.43f}, {-0.08f, 0.46f},  {-0.14f, 0.43f},
        {-0.16f, 0.36f},  {-0.16f, -0.02f}, {-0.24f, 0.0f},  {-0.36f, -0.08f}, {-0.36f, -0.16f},
        {-0.26f, -0.22f}, {-0.22f, -0.46f}, {0.22f, -0.46f}, {0.3f, -0.3f},
    };
    // The fan point's x lies between the finger's sides at -0.16 and 0, so its triangles reach the
    // fingertip without crossing the outline.
    p.Polygon(outline, {-0.05f, -0.15f});
}

void Lock(Painter& p) {
    p.RoundBox({0.f, -0.16f}, {0.66f, 0.52f}, 0.25f);
    // The shackle stands on the body's flat top edge (y = 0.1).
    std::array<glm::vec2, 15> shackle;
    shackle[0] = {-0.19f, 0.1f};
    // Thirteen points in 15-degree steps form the half circle about (0, 0.2); the array's first
    // and last points add the straight legs.
    for (int k = 0; k <= 12; ++k)
        shackle[1 + static_cast<std::size_t>(k)] =
            glm::vec2(0.f, 0.2f) + Polar(180.f - 15.f * static_cast<float>(k), 0.19f);
    shackle[14] = {0.19f, 0.1f};
    // Flat ends stop at the body; round caps would reach into it and darken a half-transparent
    // lock.
    p.Stroke(shackle, 0.1f, false);
}

void Pause(Painter& p) {
    p.RoundBox({-0.17f, 0.f}, {0.2f, 0.7f}, 0.4f);
    p.RoundBox({0.17f, 0.f}, {0.2f, 0.7f}, 0.4f);
}

void Play(Painter& p) {
    static const glm::vec2 tri[] = {{-0.28f, -0.38f}, {0.4f, 0.f}, {-0.28f, 0.38f}};
    p.Polygon(tri, {-0.05f, 0.f});
}

void Skip(Painter& p) {
    static const glm::vec2 tri[] = {{-0.36f, -0.34f}, {0.16f, 0.f}, {-0.36f, 0.34f}};
    p.Polygon(tri, {-0.19f, 0.f});
    // The bar starts at x = 0.23, clear of the triangle's tip at 0.16; together they span -0.36 to
    // 0.37, almost centred.
    p.RoundBox({0.3f, 0.f}, {0.14f, 0.68f}, 0.5f);
}

void Back(Painter& p) {
    static const glm::vec2 chevron[] = {{0.12f, 0.36f}, {-0.2f, 0.f}, {0.12f, -0.36f}};
    // Both ends are free, so they are rounded. The miter at the bend lengthens the offset about
    // 1.34 times, putting the tip near x = -0.3.
    p.Stroke(chevron, 0.15f, true);
}

void Check(Painter& p) {
    static const glm::vec2 tick[] = {{-0.34f, 0.02f}, {-0.11f, -0.24f}, {0.36f, 0.27f}};
    p.Stroke(tick, 0.15f, true);
}

void Reload(Painter& p) {
    // A ring open at the top right, turning anticlockwise into its arrow head.
    constexpr float kRadius = 0.3f, kFrom = 100.f, kTurn = 285.f;
    // Sixteen steps of about 17.8 degrees run from 100 to 385 degrees, which is 25, leaving a
    // 75-degree opening.
    constexpr std::size_t kPoints = 17;
    std::array<glm::vec2, kPoints> arc;
    for (std::size_t k = 0; k < kPoints; ++k)
        arc[k] = Polar(kFrom + kTurn * static_cast<float>(k) / static_cast<float>(kPoints - 1), kRadius);
    p.Stroke(arc, 0.12f, false);
    // The head stands on the arc's flat end: base across the ring, tip along the turn.
    const glm::vec2 end = arc[kPoints - 1];
    const glm::vec2 radial = end / kRadius;
    const glm::vec2 along(-radial.y, radial.x);
    // Counter-clockwise: inner base, outer base, tip. The base spans radii 0.14 to 0.46, well past
    // both sides of the 0.12-wide stroke.
    const glm::vec2 head[] = {end - 0.16f * radial, end + 0.16f * radial, end + 0.2f * along};
    p.Polygon(head, end + 0.07f * along);
}

void Star(Painter& p) {
    // Five points, one straight up; lowered so the points' span (0.5 up,
    // 0.405 down) is centred in the square.
    const glm::vec2 centre(0.f, -0.047f);
    std::array<glm::vec2, 10> pts;
    for (int i = 0; i < 10; ++i)
        pts[static_cast<std::size_t>(i)] = centre + Polar(90.f + 36.f * static_cast<float>(i), i % 2 ? 0.2f : 0.5f);
    // The notches make the outline concave, so the fan starts at the centre, from which every
    // point is visible.
    p.Polygon(pts, centre);
}

void Settings(Painter& p) {
    // A gear: eight teeth round a hole; both outlines share their angles.
    constexpr std::size_t kTeeth = 8, kPer = 5;
    std::array<glm::vec2, kTeeth * kPer> outer, inner;
    // One tooth, in degrees from its middle: foot, tip, tip, foot, then a point halfway across the
    // 19-degree gap to the next foot.
    static constexpr float kAngles[kPer] = {-13.f, -9.f, 9.f, 13.f, 22.5f};
    static constexpr float kRadii[kPer] = {0.37f, 0.48f, 0.48f, 0.37f, 0.37f};
    for (std::size_t t = 0; t < kTeeth; ++t)
        for (std::size_t k = 0; k < kPer; ++k) {
            // Angles rise throughout, from 77 to 427.5 degrees, less than a full turn, so both
            // outlines run counter-clockwise and close without crossing themselves.
            const float a = 90.f + 45.f * static_cast<float>(t) + kAngles[k];
            const std::size_t i = t * kPer + k;
            outer[i] = Polar(a, kRadii[k]);
            inner[i] = Polar(a, 0.16f);
        }
    p.Annulus(outer, inner);
}

}  // namespace

void DrawIcon(DrawList& list, const Material& material, const glm::mat4& model, IconShape icon, glm::vec2 center,
              float side, const glm::vec4& color, float pixel) {
    if (side <= 0.f || color.a <= 0.f) return;
    Painter p(list, material, model, center, side, color, pixel);
    // With no default branch, a compiler that checks enum switches can point out a shape added to
    // IconShape but not here.
    switch (icon) {
        case IconShape::None:
            break;
        case IconShape::Hand:
            Hand(p);
            break;
        case IconShape::Lock:
            Lock(p);
            break;
        case IconShape::Pause:
            Pause(p);
            break;
        case IconShape::Skip:
            Skip(p);
            break;
        case IconShape::Play:
            Play(p);
            break;
        case IconShape::Back:
            Back(p);
            break;
        case IconShape::Settings:
            Settings(p);
            break;
        case IconShape::Star:
            Star(p);
            break;
        case IconShape::Reload:
            Reload(p);
            break;
        case IconShape::Check:
            Check(p);
            break;
    }
}

}  // namespace engine
