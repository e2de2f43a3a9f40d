#pragma once
// LastSceneManager: the end scene after the last level. Its control calls
// ReturnToMenu: the end animation plays ("returnMenu") and 1 s of real time
// later the main menu loads (real time, so a time scale left at 0 cannot
// hold the player here). It acts once: a double click starts one return.
// Main thread only.
#include "engine/anim/Animator.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class LastSceneManager final : public engine::Component {
    ZARNEL_COMPONENT(LastSceneManager)
public:
    static constexpr float kReturnSeconds = 1.f;  // real time

    engine::Ref<engine::Animator> anim;

    void ReturnToMenu();
    bool returning() const { return returning_; }

private:
    engine::Routine ReturnRoutine();
    bool returning_ = false;
};
