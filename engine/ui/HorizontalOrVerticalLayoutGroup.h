#pragma once
// HorizontalOrVerticalLayoutGroup: children in one row or one column.
//
// Along the main axis children follow one another `spacing` reference pixels
// apart. On an axis the group controls (childControlWidth/Height) a child's
// size is its layout size (LayoutElement.h): the preferred size, plus a share
// of the room left over by flexible size (childForceExpand counts every child
// as flexible 1), shrunk towards the min size when room is short; across the
// main axis a controlled child takes the whole width (expanding) or its
// preferred size. On an axis the group does not control a child keeps its
// size and, with childForceExpand, is centred by childAlignment in an even
// share of the room.
#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
    ZARNEL_COMPONENT(HorizontalOrVerticalLayoutGroup)
public:
    float spacing = 0.f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;

    LayoutSizes CalculateSizes(RectTransform& self, int axis) override;
    void Arrange(RectTransform& self) override;

protected:
    // 1 (y) for a column, 0 (x) for a row.
    virtual int MainAxis() const = 0;

private:
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;
};

}  // namespace engine
