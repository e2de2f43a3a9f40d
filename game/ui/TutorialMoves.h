#pragma once
// TutorialMoves: the text on a level with a move budget that says flings are
// counted. Hidden until the level's finishedLoad, then it fades in and
// pulses (HintPulse); on playerWon or startedEnd the pulse stops and the
// text fades out over 0.5 s. Game time. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/CanvasGroup.h"
#include "game/ui/HintPulse.h"

class TutorialMoves final : public engine::Component {
    ZARNEL_COMPONENT(TutorialMoves)
public:
    static constexpr float kFadeOutSeconds = 0.5f;

    engine::Ref<engine::CanvasGroup> textMoves;

    void Start() override;
    void OnDestroy() override;

    void StartAnimation();
    void StartTween();
    void EndAnimation();

    const HintPulse& pulse() const { return s; }

private:
    HintPulse s;
    engine::TweenHandle fadeOut_;
};
