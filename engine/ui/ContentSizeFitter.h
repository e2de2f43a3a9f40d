#pragma once
// ContentSizeFitter: sizes its RectTransform to its content's min or
// preferred size along each axis (a list's content grows with its items;
// a label's box with its text). See LayoutElement.h for where sizes come from.
#include "engine/content/Fields.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiRect.h"

namespace engine {

enum class FitMode { Unconstrained, MinSize, PreferredSize };

class ContentSizeFitter final : public UiBehaviour {
    ZARNEL_COMPONENT(ContentSizeFitter)
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    // Layout's step, before the rect is laid out in `parentRect`.
    void Fit(RectTransform& rect, const UiRect& parentRect) const;
};

}  // namespace engine

ZARNEL_ENUM(engine::FitMode, {"Unconstrained", engine::FitMode::Unconstrained}, {"MinSize", engine::FitMode::MinSize},
            {"PreferredSize", engine::FitMode::PreferredSize});
