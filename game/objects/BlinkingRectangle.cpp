/*
 * Switches a rectangle between two phases by changing material colour and object tag together.
 * Awake stores the hostile colour and applies the first phase, Start launches the Blink routine,
 * and the level's startedEnd event stops it through the handle c.
 */
#include "game/objects/BlinkingRectangle.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/effects/EffectManager.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(BlinkingRectangle, "BlinkingRectangle") {
    b.Base<Rectangle>()
        .Field("blinkTime", &BlinkingRectangle::blinkTime)
        .Field("startEnemy", &BlinkingRectangle::startEnemy)
        .Field("rend", &BlinkingRectangle::rend);
}

namespace {
constexpr const char* kHarmlessTag = "Untagged";
}

void BlinkingRectangle::Awake() {
    if (!rend) {
        rend = GetComponent<engine::RendererComponent>();
        engine::Log::Warning("No Sprite renderer attached to the Blinking Rectangle Script.");
    }
    SetupAwake();
    // Kept because the harmless phase paints the material white, and SetHostile needs this colour
    // to paint it back.
    enemyColor = GetColor();
    timer = blinkTime;
    if (startEnemy)
        SetHostile();
    else
        SetHarmless();
}

void BlinkingRectangle::Start() {
    // Without a level controller the rectangle still blinks, but no event stops it.
    if (LevelController* level = LevelController::Instance())
        level->startedEnd.AddListener([this] { StopBlink(); }, Id());
    c = StartRoutine(Blink());
}

void BlinkingRectangle::StopBlink() { StopRoutine(c); }

void BlinkingRectangle::SetHostile() {
    // An object without any renderer still changes its tag: the danger is
    // the tag, the colour only shows it.
    if (rend) rend->material().SetColor(enemyColor);
    gameObject().tag = std::string(enemyTag);
    enemyPhase_ = true;
}

void BlinkingRectangle::SetHarmless() {
    if (rend) rend->material().SetColor(engine::Color::White());
    gameObject().tag = kHarmlessTag;
    enemyPhase_ = false;
}

engine::Routine BlinkingRectangle::Blink() {
    co_await engine::WaitForSeconds(EffectManager::maxStartEffectDuration());
    // The phase opposite to the one set at creation comes first.
    bool harmless = startEnemy;
    // With startEnemy set and a blinkTime of 1, the rectangle is hostile from creation through the
    // start effects, harmless for one second, hostile for the next, and so on.
    for (;;) {
        if (harmless)
            SetHarmless();
        else
            SetHostile();
        co_await engine::WaitForSecondsRealtime(timer);
        harmless = !harmless;
    }
}
