#pragma once
// OpenHyperlinkText: opens the link of its label under a click. The label
// lies on a screen-space overlay, so the click's screen position is looked
// up against the laid-out text directly; a click outside every link does
// nothing. Links go to the engine's URL opener, which hands only https and
// mailto links to the system. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"

class OpenHyperlinkText final : public engine::Component, public engine::IPointerClickHandler {
    ZARNEL_COMPONENT(OpenHyperlinkText)
public:
    void OnPointerClick(engine::PointerEventData& e) override;
};
