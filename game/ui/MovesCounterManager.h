#pragma once
// MovesCounterManager: the HUD's row of fling icons, one per fling left.
// The ball's movement calls SetNumberActiveMoves with the flings left
// (negative: an unlimited budget, which shows no icon at all).
//
// It hides itself before its first frame (alpha 0, no pointer hits: the
// counter is never a pointer target) and follows the level controller:
// "openPause" when the level has finished loading, "closePause" when it
// starts to end, on the animator of its own object. Without a level
// controller it stays hidden. One per level scene. Main thread only.
#include <cstdint>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/DestructibleSingleton.h"
#include "game/player/MovesDisplay.h"

class MovesCounterManager final : public DestructibleSingleton<MovesCounterManager>, public MovesDisplay {
    ZARNEL_COMPONENT(MovesCounterManager)
public:
    engine::Ref<engine::Animator> anim;  // of this object, taken at creation
    engine::Ref<engine::CanvasGroup> group;
    // One icon a fling, index 0 first.
    std::vector<engine::Ref<engine::GameObject>> images;

    void Awake() override;
    void Start() override;

    // Shows icons 0 .. numberActive - 1 and hides the rest; only icons whose
    // state differs are switched.
    void SetNumberActiveMoves(std::int32_t numberActive) override;
    void StartAnim();
    void EndAnim();
};
