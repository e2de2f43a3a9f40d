#pragma once
// VerticalLayoutGroup: children in one column, top to bottom (see
// HorizontalOrVerticalLayoutGroup.h).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ZARNEL_COMPONENT(VerticalLayoutGroup)
protected:
    int MainAxis() const override { return 1; }
};

}  // namespace engine
