#include "engine/ui/LayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ZARNEL_REGISTER(RectOffset, "RectOffset") {
    b.Field("left", &RectOffset::left)
        .Field("right", &RectOffset::right)
        .Field("top", &RectOffset::top)
        .Field("bottom", &RectOffset::bottom);
}

ZARNEL_REGISTER(LayoutGroup, "LayoutGroup") {
    b.Field("padding", &LayoutGroup::padding).Field("childAlignment", &LayoutGroup::childAlignment);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // The alignments run row by row, three to a row: whole rows are meant.
    const int i = static_cast<int>(childAlignment);
    const int column = i % 3, row = i / 3;
    return axis == 0 ? 0.5f * static_cast<float>(column) : 0.5f * static_cast<float>(row);
}

void LayoutGroup::Place(const RectTransform& self, RectTransform& child, glm::vec2 pos, glm::vec2 size, bool setSizeX,
                        bool setSizeY) {
    // Sizes a group leaves alone stay what the child's fields give now,
    // whatever its anchors were.
    const glm::vec2 current = child.SizeIn(self.rect());
    if (!setSizeX) size.x = current.x;
    if (!setSizeY) size.y = current.y;
    // With both anchors on one point, sizeDelta is the size itself.
    child.anchorMin = child.anchorMax = {0.f, 1.f};
    child.sizeDelta = size;
    // y is negated because pos runs down and anchoredPosition up: pos (10, 20), size (100, 40) and
    // a centred pivot give (60, -40).
    child.anchoredPosition = {pos.x + child.pivot.x * size.x, -pos.y - (1.f - child.pivot.y) * size.y};
}

const std::vector<RectTransform*>& LayoutGroup::Children(RectTransform& self) {
    children_.clear();
    for (Transform* t : self.transform().children())
        if (RectTransform* rt = t->gameObject().GetComponent<RectTransform>(); rt && LayoutElement::TakesPart(*rt))
            children_.push_back(rt);
    return children_;
}

}  // namespace engine
