#pragma once
// AchievementMananger: the achievement rules of a scene. Gameplay counts an
// event into the game state's counters (GameController) and right after
// asks these rules to report what depends on that counter; the rules turn
// counters into a one-shot unlock (100 %) or a percentage and hand them to
// SocialServicesManager, which drops them while signed out. Every event
// reports again: nothing remembers what was sent, so progress made while
// signed out catches up with the next event of its kind.
//
// Percentages are worked out in floating point (a death is 2 % of 50, not
// 0 until the 50th), so every report moves. The pack rules read the four
// last levels authored on the component; a pack flag once set makes its
// achievement report again at every later cleared level. The flags reach
// the save file with the game's next save.
//
// One rule set per scene (DestructibleSingleton): the ball, the air fields
// and the level flow all reach this instance (GameHooks::Find), and every
// level scene must hold exactly one (the content check says so).
// Main thread only.
#include <cstdint>
#include <string_view>

#include "engine/content/Fields.h"
#include "game/core/DestructibleSingleton.h"
#include "game/core/SceneReference.h"
#include "game/level/LevelHooks.h"
#include "game/objects/AirFieldAchievements.h"
#include "game/player/PlayerAchievements.h"

namespace engine {
class ContentTemplate;
}

class AchievementMananger final : public DestructibleSingleton<AchievementMananger>,
                                  public PlayerAchievements,
                                  public AirFieldAchievements,
                                  public LevelAchievementHook {
    ZARNEL_COMPONENT(AchievementMananger)
public:
    // Deaths, bounces and colour changes for 100 %; flings; air field
    // entries; first-try clears.
    static constexpr std::int32_t kFullDeaths = 50, kFullBounces = 50, kFullColorShifts = 50;
    static constexpr std::int32_t kFullImpulses = 100, kFullPushes = 25, kFullFirstTryClears = 5;

    Tolvane::Utils::SceneReference lastPulsatingLevel;
    Tolvane::Utils::SceneReference lastAcceleratingLevel;
    Tolvane::Utils::SceneReference lastShiftingLevel;
    Tolvane::Utils::SceneReference lastCollapsingLevel;

    // count / full × 100, in floating point; the services clamp it.
    static float Percent(std::int32_t count, std::int32_t full);
    // Components of the registered type `type` in a scene read for the
    // content check.
    static int CountComponents(const engine::ContentTemplate& scene, std::string_view type);

    void UnlockAchievementFirstOfMany() override;
    void UnlockAchievementGettingTheHangOfIt() override;
    void UnlockAchievementBeyond() override;
    void UnlockAchievementBouncingAround() override;
    void UnlockAchievementGettingDizzy() override;
    void UnlockAchievementshifter() override;
    void UnlockAchievementMasterCamouflage() override;
    void UnlockAchievementWindy() override;
    void UnlockAchievementSpeedIsKey() override;
    void UnlockAchievementBeatifulAndDangerous() override;
    void UnlockAchievementCantPullMe() override;
    void UnlockAchievementFirstTry() override;
    void UnlockAchievementCompletePulsatingPack();
    void UnlockAchievementCompleteAcceleratingPack();
    void UnlockAchievementCompleteShiftingPack();
    void UnlockAchievementCompleteCollapsingPack();
    void UnlockAchievementCompleteZarnel();
    // PULSATING, ACCELERATING, SHIFTING, COLLAPSING, then the game.
    void TryUnlockPackAchievements() override;
};
