#pragma once
// PauseBManager: the HUD's pause button. It is made pointer-hittable when
// the level has finished loading and animates only at the edges of a visit:
// "openPause" on the first level after the menu (the game controller's
// firstLoad), "closePause" when the player leaves for the menu
// (leavingLevel). Between consecutive levels it stays on screen as the
// scene set it, without animation. Main thread only.
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

class PauseBManager final : public engine::Component {
    ZARNEL_COMPONENT(PauseBManager)
public:
    engine::Ref<engine::Animator> anim;  // of this object, taken at creation
    engine::Ref<engine::CanvasGroup> group;

    void Awake() override;
    void Start() override;

    void StartAnim();
    void EndAnim();

private:
    void Show(bool fire, const char* trigger);
};
