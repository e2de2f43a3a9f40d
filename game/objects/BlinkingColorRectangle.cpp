#include "game/objects/BlinkingColorRectangle.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/effects/EffectManager.h"
#include "game/level/LevelController.h"
#include "game/objects/PlayerColorUtils.h"

ZARNEL_REGISTER(BlinkingColorRectangle, "BlinkingColorRectangle") {
    b.Base<ColorRectangle>()
        .Field("blinkTime", &BlinkingColorRectangle::blinkTime)
        .Field("startEnemy", &BlinkingColorRectangle::startEnemy)
        .Field("mainPColor", &BlinkingColorRectangle::mainPColor)
        .Field("altPColor", &BlinkingColorRectangle::altPColor);
}

void BlinkingColorRectangle::Awake() {
    if (!borderRend) {
        engine::Log::Error("Error: Rectangle needs a renderer attached.");
        return;
    }
    // The border keeps its edge width whatever the square's size (as the
    // colour changer sizes it); a thickness of 0 would divide by zero.
    if (squareObject && borderThickness != 0.f) {
        const glm::vec3 s = squareObject->localScale();
        borderRend->size = {s.x / borderThickness, s.y / borderThickness};
    }
    // The main phase shows the colour the ball then takes (mainPColor), so
    // what the player sees is always what the ball becomes.
    mainColor = PlayerColorUtils::GetColor(mainPColor);
    altColor = PlayerColorUtils::GetColor(altPColor);
    timer = blinkTime;
    if (startEnemy)
        SetAlternate();
    else
        SetMain();
    setUp_ = true;
}

void BlinkingColorRectangle::Start() {
    // A rectangle whose set-up stopped has no colours to blink between.
    if (!setUp_) return;
    if (LevelController* level = LevelController::Instance())
        level->startedEnd.AddListener([this] { StopBlink(); }, Id());
    c = StartRoutine(Blink());
}

void BlinkingColorRectangle::StopBlink() { StopRoutine(c); }

void BlinkingColorRectangle::SetMain() {
    insideColor = mainPColor;
    if (insideRend) insideRend->color = mainColor;
    mainPhase_ = true;
}

void BlinkingColorRectangle::SetAlternate() {
    insideColor = altPColor;
    if (insideRend) insideRend->color = altColor;
    mainPhase_ = false;
}

engine::Routine BlinkingColorRectangle::Blink() {
    co_await engine::WaitForSeconds(EffectManager::maxStartEffectDuration());
    // The phase opposite to the one set at creation comes first.
    bool main = startEnemy;
    for (;;) {
        if (main)
            SetMain();
        else
            SetAlternate();
        co_await engine::WaitForSecondsRealtime(timer);
        main = !main;
    }
}
