/*
 * Turns the game's counters and level completions into achievement reports for
 * SocialServicesManager. Gameplay raises a counter on GameController first and then calls the
 * matching rule, which reads the fresh value and sends a plain unlock or a percentage. The pack
 * rules instead test whether a pack's last level is cleared, and set a completion flag on
 * GameController so that later calls report without testing again. Static initialisation also adds
 * a build rule that counts the rule sets in level scenes.
 */
#include "game/services/AchievementMananger.h"

#include "engine/app/ContentCheck.h"
#include "engine/content/ContentTemplate.h"
#include "engine/core/TypeInfo.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/services/GPGSIds.h"
#include "game/services/SocialServicesManager.h"

// The build rule below counts components by this registered name; rename one without the other and
// it finds 0 rule sets in level scenes and reports them all.
ZARNEL_REGISTER(AchievementMananger, "AchievementMananger") {
    b.Field("lastPulsatingLevel", &AchievementMananger::lastPulsatingLevel)
        .Field("lastAcceleratingLevel", &AchievementMananger::lastAcceleratingLevel)
        .Field("lastShiftingLevel", &AchievementMananger::lastShiftingLevel)
        .Field("lastCollapsingLevel", &AchievementMananger::lastCollapsingLevel);
}

namespace {

// Evaluated during static initialisation for the effect of the calls. The && stops at the first
// false, so a later interface is reached only when those before it returned true.
const bool kAnswers = GameHooks::AnswersThrough<PlayerAchievements, AchievementMananger>() &&
                      GameHooks::AnswersThrough<AirFieldAchievements, AchievementMananger>() &&
                      GameHooks::AnswersThrough<LevelAchievementHook, AchievementMananger>();

// Every level (a scene with a level controller) holds exactly one rule set:
// the ball, the air fields and the win all report through it.
const bool kLevelsHoldRules = [] {
    engine::ContentCheck::AddBuildRule(
        [](const std::vector<const engine::ContentTemplate*>& scenes, std::vector<std::string>& errors) {
            for (const engine::ContentTemplate* scene : scenes) {
                const int levels = AchievementMananger::CountComponents(*scene, "BasicLevelController");
                const int rules = AchievementMananger::CountComponents(*scene, "AchievementMananger");
                // Scenes without a level controller pass whatever they hold. With one controller,
                // 0 or 2 rule sets each add an error that names the scene and the number found.
                if (levels > 0 && rules != 1)
                    errors.push_back(scene->path + ": a level scene holds exactly one AchievementMananger (found " +
                                     std::to_string(rules) + "); place content/prefabs/AchievementRules.json once");
            }
        });
    return true;
}();

// Dereferences the instance without a test, so a GameController must exist before a rule that
// reads a counter or a flag runs.
GameController& Game() { return *GameController::Instance(); }

void Unlock(const std::string& id) { SocialServicesManager::UnlockAchievement(id); }
void Progress(const std::string& id, std::int32_t count, std::int32_t full) {
    SocialServicesManager::UnlockAchievement(id, AchievementMananger::Percent(count, full));
}

}  // namespace

int AchievementMananger::CountComponents(const engine::ContentTemplate& scene, std::string_view type) {
    int count = 0;
    // Matches the exact type name, so a component of a derived type is not counted under its base.
    // Entries without a type are skipped.
    for (const engine::ContentTemplate::ObjectDef& object : scene.objects)
        for (const engine::ContentTemplate::ComponentDef& c : object.components)
            if (c.type && c.type->name == type) ++count;
    return count;
}

float AchievementMananger::Percent(std::int32_t count, std::int32_t full) {
    // Dividing as integers would give 0 until the goal is reached; in double, 7 of 25 gives 28.
    // Nothing is capped here, so 60 of 50 gives 120. The goal must not be 0.
    return static_cast<float>(static_cast<double>(count) / static_cast<double>(full) * 100.0);
}

void AchievementMananger::UnlockAchievementFirstOfMany() {
    if (Game().GetNumOfDeaths() > 0) Unlock(GPGSIds::achievement_first_of_many());
}
void AchievementMananger::UnlockAchievementGettingTheHangOfIt() {
    Progress(GPGSIds::achievement_getting_the_hang_of_it(), Game().GetNumOfDeaths(), kFullDeaths);
}
void AchievementMananger::UnlockAchievementBeyond() {
    Progress(GPGSIds::achievement_beyond(), Game().GetNumOfImpulses(), kFullImpulses);
}
void AchievementMananger::UnlockAchievementBouncingAround() {
    // PlayerMovement::ShootBody counts the bounce before it calls this, so the first bounce
    // already passes the test.
    if (Game().GetNumOfBounces() > 0) Unlock(GPGSIds::achievement_bouncing_around());
}
void AchievementMananger::UnlockAchievementGettingDizzy() {
    Progress(GPGSIds::achievement_getting_dizzy(), Game().GetNumOfBounces(), kFullBounces);
}
// No counter stands behind this one: the call itself is the event, and GameController is not read.
void AchievementMananger::UnlockAchievementshifter() { Unlock(GPGSIds::achievement_shifter()); }
void AchievementMananger::UnlockAchievementMasterCamouflage() {
    Progress(GPGSIds::achievement_master_of_camouflage(), Game().GetNumColorShifts(), kFullColorShifts);
}
void AchievementMananger::UnlockAchievementWindy() { Unlock(GPGSIds::achievement_windy()); }
void AchievementMananger::UnlockAchievementSpeedIsKey() {
    Progress(GPGSIds::achievement_speed_is_key(), Game().GetNumPushSpeedPad(), kFullPushes);
}
void AchievementMananger::UnlockAchievementBeatifulAndDangerous() {
    Unlock(GPGSIds::achievement_beautiful_and_dangerous());
}
void AchievementMananger::UnlockAchievementCantPullMe() {
    // Shares its goal of 25 with the speed pad rule but reads a separate counter, so entries of
    // one kind never advance the other. Each entry adds 4 %.
    Progress(GPGSIds::achievement_cant_pull_me(), Game().GetNumPushBlackHole(), kFullPushes);
}
void AchievementMananger::UnlockAchievementFirstTry() {
    Progress(GPGSIds::achievement_first_try(), Game().GetNumOfFirstTryClears(), kFullFirstTryClears);
}

namespace {

// One pack's rule: a set flag reports again; else the cleared last level
// reports and sets the flag.
void PackRule(bool complete, PackName pack, const Tolvane::Utils::SceneReference& last, const std::string& id,
              void (*setComplete)(GameController&)) {
    GameController& game = Game();
    if (complete) {
        Unlock(id);
        return;
    }
    // Reached only while the flag is unset. A last level not yet cleared leaves everything
    // unchanged, and the next call tests it again.
    if (game.CheckLevelCompletion(pack, last)) {
        Unlock(id);
        // setComplete is a plain function pointer, so the lambdas passed in cannot capture; the
        // game state reaches them as their argument.
        setComplete(game);
    }
}

}  // namespace

void AchievementMananger::UnlockAchievementCompletePulsatingPack() {
    PackRule(Game().GetCompletedPackPulsating(), PackName::PULSATING, lastPulsatingLevel,
             GPGSIds::achievement_complete_pulsating_pack(), [](GameController& g) { g.SetPackPulsatingComplete(); });
}
void AchievementMananger::UnlockAchievementCompleteAcceleratingPack() {
    PackRule(Game().GetCompletedPackAccelerating(), PackName::ACCELERATING, lastAcceleratingLevel,
             GPGSIds::achievement_complete_accelerating_pack(),
             [](GameController& g) { g.SetPackAcceleratingComplete(); });
}
void AchievementMananger::UnlockAchievementCompleteShiftingPack() {
    PackRule(Game().GetCompletedPackShifting(), PackName::SHIFTING, lastShiftingLevel,
             GPGSIds::achievement_complete_shifting_pack(), [](GameController& g) { g.SetPackShiftingComplete(); });
}
void AchievementMananger::UnlockAchievementCompleteCollapsingPack() {
    PackRule(Game().GetCompletedPackCollapsing(), PackName::COLLAPSING, lastCollapsingLevel,
             GPGSIds::achievement_complete_collapsing_pack(), [](GameController& g) { g.SetPackCollapsingComplete(); });
}

void AchievementMananger::UnlockAchievementCompleteZarnel() {
    GameController& game = Game();
    if (game.GetCompletedGame()) {
        Unlock(GPGSIds::achievement_complete_zarnel());
        return;
    }
    // Tests the four levels themselves, not the pack flags, so the result does not depend on the
    // pack rules having run. One uncleared level ends the call with nothing reported or set.
    if (!game.CheckLevelCompletion(PackName::COLLAPSING, lastCollapsingLevel) ||
        !game.CheckLevelCompletion(PackName::ACCELERATING, lastAcceleratingLevel) ||
        !game.CheckLevelCompletion(PackName::SHIFTING, lastShiftingLevel) ||
        !game.CheckLevelCompletion(PackName::PULSATING, lastPulsatingLevel))
        return;
    Unlock(GPGSIds::achievement_complete_zarnel());
    // The pack flags are set along with the game's, so a completed game never leaves a pack flag
    // unset, even when this rule is called alone.
    game.SetPackPulsatingComplete();
    game.SetPackAcceleratingComplete();
    game.SetPackShiftingComplete();
    game.SetPackCollapsingComplete();
    game.SetGameComplete();
}

void AchievementMananger::TryUnlockPackAchievements() {
    // When the fourth pack's last level has just been cleared, that pack's call unlocks its
    // achievement and sets its flag, the other three report again through their flags, and the
    // final call finds all four levels cleared and completes the game in the same pass.
    UnlockAchievementCompletePulsatingPack();
    UnlockAchievementCompleteAcceleratingPack();
    UnlockAchievementCompleteShiftingPack();
    UnlockAchievementCompleteCollapsingPack();
    UnlockAchievementCompleteZarnel();
}
