#include "game/objects/Triangulator.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Tolvane::Utils {
namespace {

// Doubles inside: differences and cross products of float coordinates are
// (nearly) exact in double, so the predicates do not flip on rounding.
struct P {
    double x, y;
};

double Cross(const P& a, const P& b, const P& c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }
bool Same(const P& a, const P& b) { return a.x == b.x && a.y == b.y; }

class EarClipper {
public:
    EarClipper(const std::vector<P>& pts, std::vector<int>& ring, double flat, Triangulation& out)
        : pts_(pts), ring_(ring), flat_(flat), out_(out) {}

    void Run() {
        // A lap of the ring without a clip means no ear is left to find.
        std::size_t v = ring_.size() - 1;
        std::size_t guard = 2 * ring_.size();
        while (ring_.size() > 3) {
            if (guard-- == 0) {
                if (!ForceOne()) return;
                guard = 2 * ring_.size();
                v = std::min(v, ring_.size() - 1);
                continue;
            }
            const std::size_t m = ring_.size();
            v = (v + 1) % m;
            const double turn = Turn(v);
            // A corner with no turn (a repeated point, a point on the line
            // between its neighbours, a spike folding straight back) holds
            // no area: clip it as it is. A convex corner is an ear when no
            // other corner lies in its triangle.
            if (std::abs(turn) <= flat_ || (turn > 0.0 && Empty(v))) {
                Clip(v);
                guard = 2 * ring_.size();
                if (v == 0) v = ring_.size();  // the next step visits index 0 again
                --v;
            }
        }
        Emit(0, 1, 2);
    }

private:
    std::size_t Prev(std::size_t k) const { return (k + ring_.size() - 1) % ring_.size(); }
    std::size_t Next(std::size_t k) const { return (k + 1) % ring_.size(); }
    const P& At(std::size_t k) const { return pts_[static_cast<std::size_t>(ring_[k])]; }
    double Turn(std::size_t k) const { return Cross(At(Prev(k)), At(k), At(Next(k))); }

    // No other corner of the ring inside the triangle at k or on its edges;
    // corners sitting on one of its three points (an outline touching
    // itself) do not count.
    bool Empty(std::size_t k) const {
        const std::size_t pk = Prev(k), nk = Next(k);
        const P &a = At(pk), &b = At(k), &c = At(nk);
        for (std::size_t j = 0; j < ring_.size(); ++j) {
            if (j == pk || j == k || j == nk) continue;
            const P& p = At(j);
            if (Same(p, a) || Same(p, b) || Same(p, c)) continue;
            if (Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0) return false;
        }
        return true;
    }

    void Emit(std::size_t a, std::size_t b, std::size_t c) {
        out_.triangles.push_back(ring_[a]);
        out_.triangles.push_back(ring_[b]);
        out_.triangles.push_back(ring_[c]);
    }

    void Clip(std::size_t k) {
        Emit(Prev(k), k, Next(k));
        ring_.erase(ring_.begin() + static_cast<std::ptrdiff_t>(k));
    }

    // The ring has no ear: it crosses itself. Clip the sharpest convex
    // corner so the rest still gets filled; false when none is convex.
    bool ForceOne() {
        out_.simple = false;
        std::size_t best = ring_.size();
        double bestTurn = 0.0;
        for (std::size_t k = 0; k < ring_.size(); ++k) {
            const double t = Turn(k);
            if (t > bestTurn) {
                bestTurn = t;
                best = k;
            }
        }
        if (best == ring_.size()) return false;
        Clip(best);
        return true;
    }

    const std::vector<P>& pts_;
    std::vector<int>& ring_;
    double flat_;
    Triangulation& out_;
};

}  // namespace

double Triangulator::SignedArea(std::span<const glm::vec2> outline) {
    double twice = 0.0;
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2& a = outline[i];
        const glm::vec2& b = outline[(i + 1) % n];
        twice += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    return twice * 0.5;
}

Triangulation Triangulator::Triangulate(std::span<const glm::vec2> outline) {
    Triangulation out;
    const std::size_t n = outline.size();
    if (n < 3) return out;

    std::vector<P> pts(n);
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(outline[i].x) || !std::isfinite(outline[i].y)) return out;
        pts[i] = {outline[i].x, outline[i].y};
        minX = std::min(minX, pts[i].x);
        maxX = std::max(maxX, pts[i].x);
        minY = std::min(minY, pts[i].y);
        maxY = std::max(maxY, pts[i].y);
    }
    // Tolerances follow the outline's own size, so a tiny shape is not
    // treated as flat and a huge one does not keep slivers of rounding.
    const double size = std::max(maxX - minX, maxY - minY);
    const double flat = size * size * 1e-10;
    const double area = SignedArea(outline);
    if (!(std::abs(area) > size * size * 1e-7)) return out;

    std::vector<int> ring(n);
    std::iota(ring.begin(), ring.end(), 0);
    if (area <= 0.0) std::reverse(ring.begin(), ring.end());
    out.triangles.reserve(3 * (n - 2));
    EarClipper(pts, ring, flat, out).Run();
    return out;
}

}  // namespace Tolvane::Utils
