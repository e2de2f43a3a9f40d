#pragma once
// HorizontalLayoutGroup: children in one row, left to right (see
// HorizontalOrVerticalLayoutGroup.h).
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    ZARNEL_COMPONENT(HorizontalLayoutGroup)
protected:
    int MainAxis() const override { return 0; }
};

}  // namespace engine
