/*
 * Keeps the ball's colour and the two places that show it, the inner disc and the trail, in step
 * by sending changes through SetCurrentColor. Start applies startColor, then has the level call
 * for a reset on a death and during a reload.
 */
#include "game/player/PlayerColorController.h"

#include "engine/core/Log.h"
#include "game/level/LevelController.h"
#include "game/objects/PlayerColorUtils.h"
#include "game/player/PlayerCircle.h"

ZARNEL_REGISTER(PlayerColorController, "PlayerColorController") {
    b.Field("player", &PlayerColorController::player)
        .Field("innerSprite", &PlayerColorController::innerSprite)
        .Field("startColor", &PlayerColorController::startColor)
        .Field("currentColor", &PlayerColorController::currentColor);
}

void PlayerColorController::Awake() {
    if (!player) engine::Log::Error("Error: No Player attached to Player Color Controller Script.");
    if (!innerSprite) engine::Log::Error("Error: No Inner Sprite attached to Player Color Controller Script.");
}

void PlayerColorController::Start() {
    // Replaces whatever currentColor was loaded with.
    SetCurrentColor(startColor);
    if (LevelController* level = LevelController::Instance()) {
        // The listeners test this reference, so a call that comes after the component is gone does
        // nothing.
        engine::Ref<PlayerColorController> self(*this);
        auto reset = [self] {
            if (self) self->ResetColor();
        };
        // Raised inside PlayerCircle::Die, so the start colour is back before Die returns.
        level->playerDied.AddListener(reset, Id());
        level->middleReload.AddListener(reset, Id());
    }
}

void PlayerColorController::SetCurrentColor(PlayerColor color) {
    // Setting this field alone would leave the disc and the trail in the old colour.
    currentColor = color;
    if (innerSprite) innerSprite->color = PlayerColorUtils::GetColor(color);
    if (player) {
        // Filled in place: a colour change (every death) allocates nothing.
        PlayerColorUtils::FillGradient(color, trailGradient_);
        player->SetTrailGradient(trailGradient_);
    }
}

void PlayerColorController::ResetColor() { SetCurrentColor(startColor); }
