/*
 * Shows the flings left as a row of icons and plays the row's opening and closing animation. Awake
 * fetches the animator that StartAnim and EndAnim later trigger, while Start hooks the object to
 * the level's edges and makes the group invisible.
 */
#include "game/ui/MovesCounterManager.h"

#include <algorithm>
#include <cstddef>

#include "game/ui/LevelEdgeAnimation.h"

ZARNEL_REGISTER(MovesCounterManager, "MovesCounterManager") {
    b.Field("group", &MovesCounterManager::group)
        .Field("images", &MovesCounterManager::images)
        .Method("StartAnim", &MovesCounterManager::StartAnim)
        .Method("EndAnim", &MovesCounterManager::EndAnim);
}

void MovesCounterManager::Awake() { anim = TakeEdgeAnimator(*this, "MovesCounterManager"); }

void MovesCounterManager::Start() {
    FollowLevelEdges(*this);
    if (engine::CanvasGroup* g = group.Get()) {
        g->interactable = false;
        g->blocksRaycasts = false;
        g->alpha = 0.f;
    }
}

// With 5 icons, 3 shows indices 0 to 2 and 7 shows all 5. Zero and negatives are caught before the
// cast, since -1 as size_t would exceed the row and show every icon.
void MovesCounterManager::SetNumberActiveMoves(std::int32_t numberActive) {
    // Everything below numberActive shows, everything from it hides; a count
    // past the row shows the whole row.
    const std::size_t shown = numberActive <= 0 ? 0 : std::min(images.size(), static_cast<std::size_t>(numberActive));
    for (std::size_t i = 0; i < images.size(); ++i) {
        engine::GameObject* icon = images[i].Get();
        // An empty entry still uses up its index, so the icons after it keep their places.
        if (!icon) continue;
        const bool active = i < shown;
        if (icon->activeSelf() != active) icon->SetActive(active);
    }
}

void MovesCounterManager::StartAnim() {
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->SetEnabled(true);
    a->SetTrigger("openPause");
}

void MovesCounterManager::EndAnim() {
    engine::Animator* a = anim.Get();
    if (!a) return;
    a->SetEnabled(true);
    a->SetTrigger("closePause");
}
