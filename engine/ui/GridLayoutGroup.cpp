/*
 * Arranges children in equal cells and reports the size the grid wants. GridShape turns a child
 * count and width into columns and rows; Arrange uses it to place the cells, and CalculateSizes
 * uses it for the height. The height therefore depends on the rect's current width, while the
 * width is estimated without it.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(GridLayoutGroup, "GridLayoutGroup") {
    b.Base<LayoutGroup>()
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Field("constraintCount", &GridLayoutGroup::constraintCount);
}

glm::ivec2 GridLayoutGroup::GridShape(int count, float width) const {
    count = std::max(count, 0);
    const int fixed = std::max(1, constraintCount);
    int cols = 1;
    switch (constraint) {
        case GridConstraint::FixedColumnCount:
            cols = fixed;
            break;
        case GridConstraint::FixedRowCount:
            // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns. The fixed number is a
            // ceiling, as 4 children get 2 columns and so fill only 2 rows.
            cols = std::max(1, (count + fixed - 1) / fixed);
            break;
        case GridConstraint::Flexible: {
            // N cells have N - 1 gaps, so one extra spacing is added before dividing: a width of
            // 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
            const float room = width - padding.horizontal() + spacing.x;
            const float step = std::max(cellSize.x + spacing.x, 1e-3f);
            // A hair of slack, so a width made for exactly N cells holds N.
            cols = std::max(1, static_cast<int>(std::floor(room / step + 1e-4f)));
            break;
        }
    }
    // Drops columns that would stay empty, so alignment centres the cells in use. A fixed column
    // count keeps its empty columns.
    if (constraint != GridConstraint::FixedColumnCount) cols = std::min(cols, std::max(1, count));
    const int rows = count == 0 ? 0 : (count + cols - 1) / cols;
    return {cols, rows};
}

LayoutSizes GridLayoutGroup::CalculateSizes(RectTransform& self, int axis) {
    const int n = static_cast<int>(Children(self).size());
    LayoutSizes s;
    if (axis == 0) {
        int cols = 1;
        // The flexible width cannot depend on the rect it is meant to size, so it assumes a
        // roughly square grid: 7 children give ceil(2.65) = 3 columns.
        if (constraint == GridConstraint::FixedColumnCount)
            cols = std::max(1, constraintCount);
        else if (constraint == GridConstraint::FixedRowCount)
            cols = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
        else
            cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
        s.min = padding.horizontal() + cellSize.x;
        s.preferred =
            padding.horizontal() + static_cast<float>(cols) * cellSize.x + static_cast<float>(cols - 1) * spacing.x;
    } else {
        const int rows = GridShape(n, self.rect().size.x).y;
        s.preferred = padding.vertical() + static_cast<float>(rows) * cellSize.y +
                      static_cast<float>(std::max(0, rows - 1)) * spacing.y;
        s.min = s.preferred;
    }
    return s;
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    const std::vector<RectTransform*>& kids = Children(self);
    if (kids.empty()) return;
    const glm::vec2 size = self.rect().size;
    const glm::ivec2 shape = GridShape(static_cast<int>(kids.size()), size.x);
    const glm::vec2 block{static_cast<float>(shape.x) * cellSize.x + static_cast<float>(shape.x - 1) * spacing.x,
                          static_cast<float>(shape.y) * cellSize.y + static_cast<float>(shape.y - 1) * spacing.y};
    // Alignment shares out the room left after block and padding: 500 wide with a block of 320 and
    // padding of 10 per side leaves 160, so a factor of 0.5 starts at 10 + 80 = 90.
    const glm::vec2 start{padding.left + (size.x - block.x - padding.horizontal()) * AlignmentOnAxis(0),
                          padding.top + (size.y - block.y - padding.vertical()) * AlignmentOnAxis(1)};
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const int col = static_cast<int>(i) % shape.x, row = static_cast<int>(i) / shape.x;
        const glm::vec2 at = start + glm::vec2(static_cast<float>(col) * (cellSize.x + spacing.x),
                                               static_cast<float>(row) * (cellSize.y + spacing.y));
        Place(self, *kids[i], at, cellSize, true, true);
    }
}

}  // namespace engine
