#pragma once
// AchievementsOverlay: the desktop's achievements list, an overlay canvas on
// top of everything (content/prefabs/AchievementsOverlay.json): a dimmed
// backdrop that takes every touch, so nothing under it is played, and a
// panel with the title, a scrolling list of the seventeen achievements
// (AchievementRow: title, description, progress, unlocked mark) and a close
// button. Show makes one (an open list is refilled, never doubled); Close
// destroys it. Main thread only.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/content/Prefab.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "engine/platform/AchievementStore.h"
#include "engine/ui/RectTransform.h"

class AchievementsOverlay final : public engine::Component {
    ZARNEL_COMPONENT(AchievementsOverlay)
public:
    static constexpr const char* kPrefab = "content/prefabs/AchievementsOverlay.json";

    engine::Ref<engine::RectTransform> content;  // the rows go here
    std::shared_ptr<engine::Prefab> rowPrefab;   // one AchievementRow

    // The list with this progress by service id; null when the prefab
    // cannot be read (logged).
    static AchievementsOverlay* Show(const engine::AchievementStore::Progress& progress);
    static AchievementsOverlay* Open() { return open_.Get(); }

    void Fill(const engine::AchievementStore::Progress& progress);
    void Close();
    int rows() const { return rows_; }

private:
    inline static engine::SessionRef<AchievementsOverlay> open_;
    int rows_ = 0;
};
