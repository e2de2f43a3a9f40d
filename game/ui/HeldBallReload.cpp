/*
 * Offers a reload when a held ball has stopped with only part of the goals met. Start collects the
 * goals, hides the control and listens for the level's reload and end. Update looks for the stuck
 * ball and, once the control is up, for the ball's release. Both go through SetShowing, which owns
 * the fade and the pulse.
 */
#include "game/ui/HeldBallReload.h"

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/UiTweens.h"
#include "game/level/Goal.h"
#include "game/level/GoalObjective.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerCircle.h"

ZARNEL_REGISTER(HeldBallReload, "HeldBallReload") {
    b.Field("group", &HeldBallReload::group)
        .Field("pulse", &HeldBallReload::pulse)
        .Field("restSpeed", &HeldBallReload::restSpeed)
        .Field("fadeTime", &HeldBallReload::fadeTime);
}

namespace {
constexpr float kPulseScale = 1.15f;
constexpr float kPulseHalfPeriod = 0.45f;  // seconds
}  // namespace

// Some goal met, not all: the ball was held by a goal, not by a death or
// the level's own start, reload or win.
bool HeldBallReload::PartlyWon() const {
    // With two goals, one met gives some true and all false, so true; both met or neither met
    // gives false. Destroyed goals are skipped, and with none left some stays false, so the result
    // is false.
    bool some = false, all = true;
    for (const engine::Ref<GoalObjective>& ref : goals_) {
        const GoalObjective* goal = ref.Get();
        if (!goal) continue;
        const bool met = goal->HasCompletedWinCondition();
        some = some || met;
        all = all && met;
    }
    return some && !all;
}

void HeldBallReload::Start() {
    // A level's goals are all there from its start; kept, so a resting ball costs no search.
    for (engine::GameObject* go : engine::World::Get().FindGameObjectsWithTag(Goal::goalTag))
        if (GoalObjective* goal = go->GetComponent<GoalObjective>()) goals_.emplace_back(*goal);
    // Written directly, because showing_ starts false and SetShowing(false) would return without
    // touching the group.
    if (engine::CanvasGroup* g = group.Get()) {
        g->alpha = 0.f;
        g->interactable = false;
        g->blocksRaycasts = false;
    }
    if (LevelController* level = LevelController::Instance()) {
        const engine::Ref<HeldBallReload> self(*this);
        const auto hide = [self] {
            if (self) self->SetShowing(false);
        };
        // Update keeps the control up for as long as the ball is held, so a reload or an end that
        // begins meanwhile has to hide it from here.
        level->startedReload.AddListener(hide, Id());
        level->startedEnd.AddListener(hide, Id());
    }
}

void HeldBallReload::Update() {
    const LevelController* level = LevelController::Instance();
    const engine::GameObject* player = level ? level->player.Get() : nullptr;
    const PlayerCircle* ball = player ? player->GetComponent<PlayerCircle>() : nullptr;
    if (showing_) {
        // Up until the ball is free: a pause or the ball's last creep changes nothing.
        if (!ball || !ball->isDead()) SetShowing(false);
        return;
    }
    if (!ball || level->loadingLevel || level->isLevelPaused()) return;
    // The comparison is strict: with the default 0.05, a speed of 0.04 is at rest and 0.05 is not.
    if (ball->isDead() && ball->GetSpeed() < restSpeed && PartlyWon()) SetShowing(true);
}

void HeldBallReload::SetShowing(bool show) {
    // Lets the hide events arrive while nothing shows, and keeps a repeated call from restarting
    // the tweens.
    if (show == showing_) return;
    showing_ = show;
    fade_.Kill();
    pulse_.Kill();
    if (engine::CanvasGroup* g = group.Get()) {
        // Input follows at once and only the alpha takes time, so a control that is fading out can
        // no longer be pressed.
        g->interactable = show;
        g->blocksRaycasts = show;
        fade_ = engine::TweenAlpha(*g, show ? 1.f : 0.f, fadeTime).SetUpdate(true);
    }
    engine::Transform* t = pulse.Get();
    if (!t) return;
    if (show) {
        // Yoyo runs each step back again, so a full beat from 1 to 1.15 and back takes 0.9 s.
        pulse_ = engine::TweenLocalScale(*t, glm::vec3(kPulseScale, kPulseScale, 1.f), kPulseHalfPeriod)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetUpdate(true);
    } else {
        // The killed pulse leaves the scale wherever it was, for example at 1.08, so it is put
        // back to 1.
        t->SetLocalScale(glm::vec3(1.f));
    }
}

void HeldBallReload::OnDestroy() {
    // The tweens act on other components, which may outlive this one, and the pulse would loop
    // without end.
    fade_.Kill();
    pulse_.Kill();
}
