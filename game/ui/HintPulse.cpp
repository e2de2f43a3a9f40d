/*
 * Fades a canvas group to its rest alpha and then pulses it until stopped, the fade's completion
 * starting the pulse.
 */
#include "game/ui/HintPulse.h"

#include "engine/core/Ref.h"
#include "engine/ui/UiTweens.h"

void HintPulse::FadeInThenPulse(engine::CanvasGroup& group) {
    Stop();
    engine::Ref<engine::CanvasGroup> ref = &group;
    // The group may be gone when the fade ends, hence the reference; the captured this must still
    // be alive then.
    fadeIn_ = engine::TweenAlpha(group, kRestAlpha, kFadeInSeconds).OnComplete([this, ref] {
        if (ref) StartPulse(*ref);
    });
}

void HintPulse::StartPulse(engine::CanvasGroup& group) {
    pulse_.Kill();
    pulse_ = engine::Sequence::Create()
                 .Append(engine::TweenAlpha(group, kPeakAlpha, kPulseSeconds))
                 .Append(engine::TweenAlpha(group, kRestAlpha, kPulseSeconds))
                 .SetLoops(-1, engine::LoopType::Restart);
}

void HintPulse::Stop() {
    fadeIn_.Kill();
    pulse_.Kill();
}
