/*
 * Runs the pause button's visibility and animation around a level. Start leaves it unhittable;
 * StartAnim and EndAnim each read one flag of the game controller and pass it to Show, which does
 * the shared work.
 */
#include "game/ui/PauseBManager.h"

#include "game/core/GameController.h"
#include "game/ui/LevelEdgeAnimation.h"

ZARNEL_REGISTER(PauseBManager, "PauseBManager") {
    b.Field("group", &PauseBManager::group)
        .Method("StartAnim", &PauseBManager::StartAnim)
        .Method("EndAnim", &PauseBManager::EndAnim);
}

void PauseBManager::Awake() { anim = TakeEdgeAnimator(*this, "PauseBManager"); }

void PauseBManager::Start() {
    // Comes before the group check, so a button without a group still follows the level.
    FollowLevelEdges(*this);
    engine::CanvasGroup* g = group.Get();
    if (!g) return;
    g->interactable = false;
    g->blocksRaycasts = false;
    // Entered from the previous level, the button stays as it was there.
    const GameController* gc = GameController::Instance();
    if (gc && gc->firstLoad) g->alpha = 0.f;
}

void PauseBManager::StartAnim() {
    const GameController* gc = GameController::Instance();
    Show(gc && gc->firstLoad, "openPause");
}

void PauseBManager::EndAnim() {
    const GameController* gc = GameController::Instance();
    Show(gc && gc->leavingLevel, "closePause");
}

// The group is made hittable and the animator enabled whether or not fire is set; fire decides
// only about the trigger.
void PauseBManager::Show(bool fire, const char* trigger) {
    if (engine::CanvasGroup* g = group.Get()) {
        g->interactable = true;
        g->blocksRaycasts = true;
    }
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->SetEnabled(true);
    if (fire) a->SetTrigger(trigger);
}
