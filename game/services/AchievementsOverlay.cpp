/*
 * Puts the achievements list on screen and fills it with one row per configured achievement. Show
 * reuses the overlay held in open_ or builds one from its prefab, then passes the progress to
 * Fill, which replaces the old rows. Titles and order come from GPGSIds, percentages from the
 * caller's map, joined by service id.
 */
#include "game/services/AchievementsOverlay.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AchievementRow.h"
#include "game/services/GPGSIds.h"

ZARNEL_REGISTER(AchievementsOverlay, "AchievementsOverlay") {
    b.Field("content", &AchievementsOverlay::content)
        .Field("rowPrefab", &AchievementsOverlay::rowPrefab)
        .Method("Close", &AchievementsOverlay::Close);
}

AchievementsOverlay* AchievementsOverlay::Show(const engine::AchievementStore::Progress& progress) {
    AchievementsOverlay* overlay = open_.Get();
    if (!overlay) {
        std::vector<std::string> errors;
        const std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read(kPrefab, errors);
        // Errors alone stop the instantiation, even if a prefab came back with them.
        engine::GameObject* made = prefab && errors.empty() ? prefab->Instantiate() : nullptr;
        overlay = made ? made->GetComponent<AchievementsOverlay>() : nullptr;
        if (!overlay) {
            for (const std::string& e : errors) engine::Log::EngineError(e);
            engine::Log::EngineError(std::string("the achievements list cannot be shown: ") + kPrefab +
                                     " has no AchievementsOverlay");
            // An object without the component would otherwise stay in the world with nothing to
            // close it.
            if (made) engine::World::Get().Destroy(made);
            return nullptr;
        }
        // Set only on success, so after a failure the next call reads the prefab again.
        open_ = overlay;
    }
    overlay->Fill(progress);
    return overlay;
}

void AchievementsOverlay::Fill(const engine::AchievementStore::Progress& progress) {
    if (!content || !rowPrefab) {
        engine::Log::EngineError("the achievements list has no content or row prefab");
        return;
    }
    engine::World& world = engine::World::Get();
    for (engine::Transform* child : content->transform().children()) world.Destroy(&child->gameObject());
    rows_ = 0;
    for (const GPGSIds::Achievement& a : GPGSIds::Get().achievements) {
        engine::GameObject* row = rowPrefab->Instantiate(&content->transform());
        AchievementRow* shown = row ? row->GetComponent<AchievementRow>() : nullptr;
        if (!shown) continue;
        // An id without stored progress is shown at 0 percent, not left out.
        const auto it = progress.find(a.id);
        shown->Show(a.title, a.description, it == progress.end() ? 0.0 : it->second);
        ++rows_;
    }
}

void AchievementsOverlay::Close() { engine::World::Get().Destroy(&gameObject()); }
