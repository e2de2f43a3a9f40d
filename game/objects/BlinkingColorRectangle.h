#pragma once
// BlinkingColorRectangle: a colour changer whose inside switches, on a
// real-time beat, between a main and an alternate palette colour; the ball
// takes the colour insideColor holds at the moment of the contact (its
// object is tagged "Color" in content). It begins with the alternate colour
// when startEnemy is set, switches once the level's start effects are over,
// then every blinkTime seconds of real time, and freezes when the level's
// end begins.
//
// Each phase shows the palette colour of the value insideColor then holds
// (mainPColor or altPColor); the authored insideColor is replaced at creation.
// Units: blinkTime is seconds of real time, read once when it is created.
// Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Routine.h"
#include "game/core/GameTypes.h"
#include "game/objects/ColorRectangle.h"

class BlinkingColorRectangle final : public ColorRectangle {
    ZARNEL_COMPONENT(BlinkingColorRectangle)
public:
    float blinkTime = 1.f;   // seconds of real time per phase
    bool startEnemy = true;  // begins with the alternate colour
    PlayerColor mainPColor = PlayerColor::WHITE;
    PlayerColor altPColor = PlayerColor::WHITE;

    void Awake() override;
    // Replaces the colour changer's own first-frame step.
    void Start() override;
    // Stops blinking; the rectangle stays in the phase it is in.
    void StopBlink();

    bool isMainPhase() const { return mainPhase_; }

private:
    engine::Routine Blink();
    void SetMain();
    void SetAlternate();

    engine::Color mainColor = engine::Color::White();
    engine::Color altColor = engine::Color::White();
    float timer = 1.f;  // blinkTime as it was at creation, seconds of real time
    engine::RoutineHandle c;
    bool setUp_ = false;
    bool mainPhase_ = false;
};
