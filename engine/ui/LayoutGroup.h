#pragma once
// LayoutGroup: the base of the components that place their children
// (VerticalLayoutGroup, HorizontalLayoutGroup, GridLayoutGroup).
//
// Reference pixels. A group places its active children that take part
// (LayoutElement::TakesPart) inside its rect less `padding`, in sibling
// order, from the top-left; `childAlignment` places the block of children
// when they do not fill the space. Placing a child sets its anchors to the
// group's top-left corner and its anchoredPosition (and sizeDelta on axes
// the group controls): a group owns its children's layout fields.
// Layout runs groups top-down (a group, then its children), each frame the
// canvas lays out.
#include "engine/content/Fields.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

struct RectOffset {
    ZARNEL_RECORD(RectOffset)
public:
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class LayoutGroup : public UiBehaviour {
    ZARNEL_COMPONENT(LayoutGroup)
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // The group's own min/preferred/flexible size along `axis` (0 = x, 1 = y),
    // from its children.
    virtual LayoutSizes CalculateSizes(RectTransform& self, int axis) = 0;
    // Places the children inside `self`'s current rect.
    virtual void Arrange(RectTransform& self) = 0;

protected:
    // childAlignment as a fraction along `axis`: 0 left/top, 0.5 centre, 1 right/bottom.
    float AlignmentOnAxis(int axis) const;
    // Puts `child` at `pos` (from the inner top-left corner of the group's
    // rect, y down) with `size`; the size is written only where `setSize`.
    static void Place(const RectTransform& self, RectTransform& child, glm::vec2 pos, glm::vec2 size, bool setSizeX,
                      bool setSizeY);
    // The children that take part, in sibling order (reused storage).
    const std::vector<RectTransform*>& Children(RectTransform& self);

private:
    std::vector<RectTransform*> children_;
};

}  // namespace engine

ZARNEL_ENUM(engine::TextAnchor, {"UpperLeft", engine::TextAnchor::UpperLeft},
            {"UpperCenter", engine::TextAnchor::UpperCenter}, {"UpperRight", engine::TextAnchor::UpperRight},
            {"MiddleLeft", engine::TextAnchor::MiddleLeft}, {"MiddleCenter", engine::TextAnchor::MiddleCenter},
            {"MiddleRight", engine::TextAnchor::MiddleRight}, {"LowerLeft", engine::TextAnchor::LowerLeft},
            {"LowerCenter", engine::TextAnchor::LowerCenter}, {"LowerRight", engine::TextAnchor::LowerRight});
