#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

// Doubles inside: a float outline's differences and cross products are
// (nearly) exact in double, so the predicates below do not flip on rounding.
struct P {
    double x, y;
};

double Orient(const P& a, const P& b, const P& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
double Dist2(const P& a, const P& b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }

bool OnSegment(const P& a, const P& b, const P& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Segments ab and cd meet (crossing, touching or overlapping).
bool SegmentsMeet(const P& a, const P& b, const P& c, const P& d) {
    const double o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    const double o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) return true;
    if (o1 == 0 && OnSegment(a, b, c)) return true;
    if (o2 == 0 && OnSegment(a, b, d)) return true;
    if (o3 == 0 && OnSegment(c, d, a)) return true;
    if (o4 == 0 && OnSegment(c, d, b)) return true;
    return false;
}

bool InTriangle(const P& a, const P& b, const P& c, const P& p) {
    // Inclusive: a vertex sitting on the would-be diagonal blocks the ear.
    return Orient(a, b, p) >= 0 && Orient(b, c, p) >= 0 && Orient(c, a, p) >= 0;
}

// Drops vertices that lie on the straight line through their neighbours.
void DropCollinear(std::vector<int>& poly, const std::vector<P>& pts, double tolerance) {
    bool changed = true;
    while (changed && poly.size() > 3) {
        changed = false;
        for (std::size_t k = 0; k < poly.size() && poly.size() > 3; ++k) {
            const P& a = pts[poly[(k + poly.size() - 1) % poly.size()]];
            const P& b = pts[poly[k]];
            const P& c = pts[poly[(k + 1) % poly.size()]];
            if (std::abs(Orient(a, b, c)) <= tolerance) {
                poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(k));
                changed = true;
            }
        }
    }
}

bool IsConvex(const std::vector<int>& poly, const std::vector<P>& pts, double tolerance) {
    const std::size_t n = poly.size();
    for (std::size_t k = 0; k < n; ++k)
        if (Orient(pts[poly[k]], pts[poly[(k + 1) % n]], pts[poly[(k + 2) % n]]) < -tolerance) return false;
    return true;
}

// Joins the first pair of pieces that share an edge and whose union is
// convex with at most maxVertices corners. False when no pair qualifies.
bool MergeOnePair(std::vector<std::vector<int>>& polys, const std::vector<P>& pts, double flat,
                  std::size_t maxVertices) {
    for (std::size_t a = 0; a < polys.size(); ++a) {
        for (std::size_t b = a + 1; b < polys.size(); ++b) {
            const std::vector<int>& A = polys[a];
            const std::vector<int>& B = polys[b];
            for (std::size_t ia = 0; ia < A.size(); ++ia) {
                const int u = A[ia], v = A[(ia + 1) % A.size()];
                auto it = std::find(B.begin(), B.end(), v);
                if (it == B.end()) continue;
                const std::size_t jv = static_cast<std::size_t>(it - B.begin());
                if (B[(jv + 1) % B.size()] != u) continue;
                // A from v round to u, then B's corners strictly between u and v.
                std::vector<int> joined;
                joined.reserve(A.size() + B.size() - 2);
                for (std::size_t k = 0; k < A.size(); ++k) joined.push_back(A[(ia + 1 + k) % A.size()]);
                for (std::size_t k = 2; k < B.size(); ++k) joined.push_back(B[(jv + k) % B.size()]);
                if (!IsConvex(joined, pts, flat)) continue;
                DropCollinear(joined, pts, flat);
                if (joined.size() > maxVertices) continue;
                polys[a] = std::move(joined);
                polys.erase(polys.begin() + static_cast<std::ptrdiff_t>(b));
                return true;
            }
        }
    }
    return false;
}

}  // namespace

float SignedArea(std::span<const glm::vec2> outline) {
    double twice = 0.0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % outline.size()];
        twice += double(a.x) * b.y - double(b.x) * a.y;
    }
    return static_cast<float>(twice * 0.5);
}

bool ConvexContains(std::span<const glm::vec2> polygon, glm::vec2 p, float tolerance) {
    const std::size_t n = polygon.size();
    if (n < 3) return false;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2& a = polygon[i];
        const glm::vec2& b = polygon[(i + 1) % n];
        const glm::vec2 e = b - a, d = p - a;
        const float len = std::sqrt(e.x * e.x + e.y * e.y);
        if (e.x * d.y - e.y * d.x < -tolerance * len) return false;
    }
    return true;
}

ConvexPieces DecomposeOutline(std::span<const glm::vec2> outline, int maxVertices) {
    ConvexPieces out;
    maxVertices = std::max(maxVertices, 3);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const glm::vec2& v = outline[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            out.error = "point " + std::to_string(i) + " is not a finite number";
            return out;
        }
        if (i == 0) {
            minX = maxX = v.x;
            minY = maxY = v.y;
        }
        minX = std::min<double>(minX, v.x), maxX = std::max<double>(maxX, v.x);
        minY = std::min<double>(minY, v.y), maxY = std::max<double>(maxY, v.y);
    }
    const double extent = std::max(maxX - minX, maxY - minY);
    if (outline.size() < 3 || !(extent > 0.0)) {
        out.error = "the outline needs at least three distinct points (it has " +
                    (outline.size() < 3 ? std::to_string(outline.size()) : std::string("one")) + ")";
        return out;
    }
    // Tolerances relative to the outline's size: points closer than a
    // millionth of it are one point; a turn of under a microradian is straight.
    const double weld2 = (1e-6 * extent) * (1e-6 * extent);
    const double flat = 1e-6 * extent * extent * 1e-6;

    std::vector<P> pts;
    std::vector<int> source;  // index into the authored outline, for messages
    for (std::size_t i = 0; i < outline.size(); ++i) {
        const P p{outline[i].x, outline[i].y};
        if (!pts.empty() && Dist2(pts.back(), p) <= weld2) continue;
        pts.push_back(p);
        source.push_back(static_cast<int>(i));
    }
    while (pts.size() > 1 && Dist2(pts.back(), pts.front()) <= weld2) {
        pts.pop_back();
        source.pop_back();
    }

    if (pts.size() < 3) {
        out.error = "the outline needs at least three distinct points (it has " + std::to_string(pts.size()) + ")";
        return out;
    }
    {
        std::size_t far = 0;
        for (std::size_t i = 1; i < pts.size(); ++i)
            if (Dist2(pts[0], pts[i]) > Dist2(pts[0], pts[far])) far = i;
        double widest = 0.0;
        for (const P& p : pts) widest = std::max(widest, std::abs(Orient(pts[0], pts[far], p)));
        if (widest <= 1e-6 * extent * extent * 1e-3) {
            out.error = "the outline has no area (its points lie on one line)";
            return out;
        }
    }

    // Straight runs collapse; a path that turns straight back on itself is
    // a zero-width spike that no convex piece can hold.
    for (bool changed = true; changed && pts.size() >= 3;) {
        changed = false;
        for (std::size_t k = 0; k < pts.size() && pts.size() >= 3; ++k) {
            const std::size_t n = pts.size();
            const P& a = pts[(k + n - 1) % n];
            const P& b = pts[k];
            const P& c = pts[(k + 1) % n];
            const double cross = Orient(a, b, c);
            const double lab = std::sqrt(Dist2(a, b)), lbc = std::sqrt(Dist2(b, c));
            if (std::abs(cross) > 1e-6 * lab * lbc) continue;
            const double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
            if (dot < 0) {
                out.error = "the outline turns straight back on itself at point " + std::to_string(source[k]);
                return out;
            }
            pts.erase(pts.begin() + static_cast<std::ptrdiff_t>(k));
            source.erase(source.begin() + static_cast<std::ptrdiff_t>(k));
            changed = true;
        }
    }
    const std::size_t n = pts.size();
    if (n < 3) {
        out.error = "the outline has no area (its points lie on one line)";
        return out;
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // neighbours through the closing edge
            if (SegmentsMeet(pts[i], pts[(i + 1) % n], pts[j], pts[(j + 1) % n])) {
                out.error = "the outline crosses itself (edge from point " + std::to_string(source[i]) +
                            " meets edge from point " + std::to_string(source[j]) + ")";
                return out;
            }
        }
    double twiceArea = 0.0;
    for (std::size_t i = 0; i < n; ++i) twiceArea += pts[i].x * pts[(i + 1) % n].y - pts[(i + 1) % n].x * pts[i].y;
    if (std::abs(twiceArea) <= 2e-12 * extent * extent) {
        out.error = "the outline has no area";
        return out;
    }

    if (twiceArea < 0) {
        std::reverse(pts.begin(), pts.end());
        std::reverse(source.begin(), source.end());
    }

    // Ear clipping. The scan resumes where the last ear was cut, which keeps
    // it near linear for the mostly convex outlines levels use.
    std::vector<std::vector<int>> polys;
    std::vector<int> ring(n);
    std::iota(ring.begin(), ring.end(), 0);
    std::size_t cursor = 0;
    while (ring.size() > 3) {
        const std::size_t m = ring.size();
        std::size_t chosen = m;
        double bestFallback = -1.0;
        std::size_t fallback = m;
        for (std::size_t step = 0; step < m; ++step) {
            const std::size_t k = (cursor + step) % m;
            const int i0 = ring[(k + m - 1) % m], i1 = ring[k], i2 = ring[(k + 1) % m];
            const double o = Orient(pts[i0], pts[i1], pts[i2]);
            if (o <= 0) continue;
            if (o > bestFallback) bestFallback = o, fallback = k;
            bool blocked = false;
            for (int j : ring) {
                if (j == i0 || j == i1 || j == i2) continue;
                if (InTriangle(pts[i0], pts[i1], pts[i2], pts[j])) {
                    blocked = true;
                    break;
                }
            }
            if (!blocked) {
                chosen = k;
                break;
            }
        }
        // A simple outline always has an ear; rounding may hide it, and then
        // the most convex corner is the least harmful cut.
        if (chosen == m) chosen = fallback;
        if (chosen == m) {
            out.error = "the outline could not be split into convex pieces";
            return out;
        }
        polys.push_back({ring[(chosen + m - 1) % m], ring[chosen], ring[(chosen + 1) % m]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(chosen));
        cursor = chosen % ring.size();
    }
    polys.push_back(ring);

    // Merge neighbours across their shared diagonal while the union stays
    // convex and small enough for one Box2D polygon.
    while (MergeOnePair(polys, pts, flat, static_cast<std::size_t>(maxVertices))) {
    }

    out.pieces.reserve(polys.size());
    for (const std::vector<int>& poly : polys) {
        std::vector<glm::vec2> piece;
        piece.reserve(poly.size());
        for (int i : poly) piece.emplace_back(static_cast<float>(pts[i].x), static_cast<float>(pts[i].y));
        out.pieces.push_back(std::move(piece));
    }
    return out;
}

}  // namespace engine
