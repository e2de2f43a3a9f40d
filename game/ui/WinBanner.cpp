/*
 * Hides the banner at the start and plays its entrance once on request, with shown_ as the state
 * that Start and Show share.
 */
#include "game/ui/WinBanner.h"

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"

ZARNEL_REGISTER(WinBanner, "WinBanner") {
    b.Field("group", &WinBanner::group).Field("showTime", &WinBanner::showTime).Method("Show", &WinBanner::Show);
}

namespace {
constexpr float kStartScale = 0.85f;
}

void WinBanner::Start() {
    engine::CanvasGroup* g = group.Get();
    if (!g) {
        engine::Log::Error("Error: Win Banner of '" + gameObject().name + "' has no canvas group.");
        return;
    }
    // If Show ran before Start, its fade already owns the alpha, and zeroing it would disturb the
    // entrance.
    if (!shown_) g->alpha = 0.f;
    g->interactable = false;
    g->blocksRaycasts = false;
}

void WinBanner::Show() {
    engine::CanvasGroup* g = group.Get();
    // Later calls return here, so the entrance does not restart.
    if (shown_ || !g) return;
    shown_ = true;
    g->blocksRaycasts = false;
    engine::TweenAlpha(*g, 1.f, showTime).SetUpdate(true);
    engine::Transform& t = g->transform();
    t.SetLocalScale(glm::vec3(kStartScale, kStartScale, 1.f));
    engine::TweenLocalScale(t, glm::vec3(1.f), showTime).SetUpdate(true);
}
