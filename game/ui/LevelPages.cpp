/*
 * Keeps one canvas group of a list visible and usable, with Start and outside callers going
 * through the same range check.
 */
#include "game/ui/LevelPages.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

ZARNEL_REGISTER(Tolvane::UI::LevelPages, "LevelPages") {
    using Tolvane::UI::LevelPages;
    b.Field("pages", &LevelPages::pages)
        .Field("shownPage", &LevelPages::shownPage)
        .Method("ShowPage", &LevelPages::ShowPage);
}

namespace Tolvane::UI {

// An authored `shownPage` out of range is logged, and every group stays as authored.
void LevelPages::Start() { ShowPage(shownPage); }

void LevelPages::ShowPage(int index) {
    // The size is cast to int to keep the comparison signed; with 3 pages, 0 to 2 pass.
    if (index < 0 || index >= static_cast<int>(pages.size())) {
        engine::Log::Error("Error: Level list '" + gameObject().name + "' has no page " + std::to_string(index) + " (" +
                           std::to_string(pages.size()) + " pages).");
        return;
    }
    shownPage = index;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        engine::CanvasGroup* group = pages[i].Get();
        // An empty slot is skipped but still takes up its index.
        if (!group) continue;
        const bool shown = static_cast<int>(i) == index;
        group->alpha = shown ? 1.f : 0.f;
        group->interactable = shown;
        group->blocksRaycasts = shown;
    }
}

}  // namespace Tolvane::UI
