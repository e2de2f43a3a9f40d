#include "game/ui/PauseBManager.h"

#include "engine/core/Log.h"
#include "game/core/GameController.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(PauseBManager, "PauseBManager") {
    b.Field("group", &PauseBManager::group)
        .Method("StartAnim", &PauseBManager::StartAnim)
        .Method("EndAnim", &PauseBManager::EndAnim);
}

void PauseBManager::Awake() {
    anim = GetComponent<engine::Animator>();
    if (!anim) engine::Log::Error("Error: No animator script attached to PauseBManager.");
}

void PauseBManager::Start() {
    if (LevelController* level = LevelController::Instance()) {
        const engine::Ref<PauseBManager> self(*this);
        level->finishedLoad.AddListener(
            [self] {
                if (self) self->StartAnim();
            },
            Id());
        level->startedEnd.AddListener(
            [self] {
                if (self) self->EndAnim();
            },
            Id());
    }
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
