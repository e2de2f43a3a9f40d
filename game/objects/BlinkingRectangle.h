#pragma once
// BlinkingRectangle: a rectangle that switches, on a real-time beat, between
// a hostile phase (the level's shape colour, tagged "Enemy": deadly to the
// ball) and a harmless one (white, "Untagged"). It begins in the phase
// startEnemy names, switches once the level's start effects are over, then
// every blinkTime seconds of real time (slow motion and pauses do not stretch
// it; deaths and reloads do not restart it), and freezes where it is when
// the level's end begins.
//
// Units: blinkTime is seconds of real time, read once when it is created.
// Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/render/RendererComponent.h"
#include "game/objects/Rectangle.h"

class BlinkingRectangle final : public Rectangle {
    ZARNEL_COMPONENT(BlinkingRectangle)
public:
    float blinkTime = 1.f;  // seconds of real time per phase
    bool startEnemy = true;
    engine::Ref<engine::RendererComponent> rend;  // empty: the object's own renderer

    void Awake() override;
    void Start() override;
    // Stops blinking; the rectangle stays in the phase it is in.
    void StopBlink();

    bool isEnemyPhase() const { return enemyPhase_; }

private:
    engine::Routine Blink();
    void SetHostile();
    void SetHarmless();

    float timer = 1.f;  // blinkTime as it was at creation, seconds of real time
    engine::Color enemyColor = engine::Color::White();
    engine::RoutineHandle c;
    bool enemyPhase_ = false;
};
