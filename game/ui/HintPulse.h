#pragma once
// HintPulse: how a hint draws the eye — its canvas group fades in to half
// alpha over 0.5 s, then pulses 0.5 → 0.9 → 0.5, a second each way, for as
// long as it runs. The moves text and the locked-pack hint share it. Game
// time; stopping never completes a tween. Main thread only.
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"

class HintPulse {
public:
    static constexpr float kRestAlpha = 0.5f;
    static constexpr float kPeakAlpha = 0.9f;
    static constexpr float kFadeInSeconds = 0.5f;
    static constexpr float kPulseSeconds = 1.f;  // each way

    // From the group's alpha now: the fade-in, then the pulse.
    void FadeInThenPulse(engine::CanvasGroup& group);
    // The endless pulse alone, from where the alpha stands.
    void StartPulse(engine::CanvasGroup& group);
    // Stops the fade-in and the pulse where they stand.
    void Stop();

    const engine::Sequence& pulse() const { return pulse_; }
    bool running() const { return fadeIn_.IsActive() || pulse_.IsActive(); }

private:
    engine::TweenHandle fadeIn_;
    engine::Sequence pulse_;
};
