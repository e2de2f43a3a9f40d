#pragma once
// GridLayoutGroup: children in cells of `cellSize` reference pixels, `spacing`
// apart, filled row by row from the top-left. The number of columns is
// `constraintCount` (FixedColumnCount), follows from a fixed number of rows
// (FixedRowCount), or is as many as fit the width (Flexible). Children are
// sized to the cell.
#include "engine/ui/LayoutGroup.h"

namespace engine {

enum class GridConstraint { Flexible, FixedColumnCount, FixedRowCount };

class GridLayoutGroup final : public LayoutGroup {
    ZARNEL_COMPONENT(GridLayoutGroup)
public:
    glm::vec2 cellSize{100.f, 100.f};
    glm::vec2 spacing{0.f, 0.f};
    GridConstraint constraint = GridConstraint::Flexible;
    int constraintCount = 2;

    LayoutSizes CalculateSizes(RectTransform& self, int axis) override;
    void Arrange(RectTransform& self) override;

    // Columns and rows for `count` children in a rect `width` wide.
    glm::ivec2 GridShape(int count, float width) const;
};

}  // namespace engine

ZARNEL_ENUM(engine::GridConstraint, {"Flexible", engine::GridConstraint::Flexible},
            {"FixedColumnCount", engine::GridConstraint::FixedColumnCount},
            {"FixedRowCount", engine::GridConstraint::FixedRowCount});
