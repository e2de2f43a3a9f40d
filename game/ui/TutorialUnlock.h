#pragma once
// TutorialUnlock: the hint on a locked pack button. The pack button shows
// the hint's object while the pack is locked; each time it is shown the
// hint starts from alpha 0, fades in and pulses (HintPulse), and hiding it
// stops the pulse. Game time. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/HintPulse.h"

class TutorialUnlock final : public engine::Component {
    ZARNEL_COMPONENT(TutorialUnlock)
public:
    engine::Ref<engine::CanvasGroup> canvasGrp;

    void OnEnable() override;
    void OnDisable() override;

    const HintPulse& pulse() const { return s; }

private:
    HintPulse s;
};
