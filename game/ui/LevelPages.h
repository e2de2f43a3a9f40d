#pragma once
// LevelPages: the level list's pages, one per pack, of which one is shown.
// A pack's card calls ShowPage(its index) beside the menu's OpenLevels, so
// the page is in place when the list animates in. Pages are switched by
// their canvas groups (alpha, interactable, pointer blocking), never by
// deactivating them: every level button sets itself up at the menu's
// start, shown or not — a pack's first button also shows the pack's lock on
// the pack list. Main thread only.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

namespace Tolvane::UI {

class LevelPages final : public engine::Component {
    ZARNEL_COMPONENT(LevelPages)
public:
    std::vector<engine::Ref<engine::CanvasGroup>> pages;
    int shownPage = 0;

    void Start() override;
    // Shows page `index` and hides the others; an index outside the pages
    // is logged and changes nothing.
    void ShowPage(int index);
};

}  // namespace Tolvane::UI
