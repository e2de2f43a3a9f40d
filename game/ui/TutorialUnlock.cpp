/*
 * Ties a HintPulse to the enabling and disabling of its object; without a canvas group it logs an
 * error and starts nothing.
 */
#include "game/ui/TutorialUnlock.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ZARNEL_REGISTER(TutorialUnlock, "TutorialUnlock") { b.Field("canvasGrp", &TutorialUnlock::canvasGrp); }

void TutorialUnlock::OnEnable() {
    if (!canvasGrp) {
        engine::Log::Error("Error: TutorialUnlock on " + gameObject().name + " has no canvas group.");
        return;
    }
    canvasGrp->alpha = 0.f;
    s.FadeInThenPulse(*canvasGrp);
}

void TutorialUnlock::OnDisable() { s.Stop(); }
