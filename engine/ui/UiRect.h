#pragma once
// UiRect: an axis-aligned rectangle in one UI space (reference pixels of a
// RectTransform's local space, or drawable pixels on the screen), y up.
#include <algorithm>
#include <glm/vec2.hpp>

namespace engine {

struct UiRect {
    glm::vec2 min{0.f};
    glm::vec2 size{0.f};

    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + 0.5f * size; }
    // Edges count as inside, so neighbouring rects leave no gap between them.
    bool Contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
    // The overlap of two rects (zero size when they do not meet).
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        const glm::vec2 lo{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)};
        const glm::vec2 hi{std::min(a.max().x, b.max().x), std::min(a.max().y, b.max().y)};
        return {lo, {std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)}};
    }
    friend bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace engine
