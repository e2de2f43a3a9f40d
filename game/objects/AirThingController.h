#pragma once
// AirThingController: the game side of an air field: a speed pad (push) or
// a black hole (pull). The push or pull itself is the physics of the
// field's area (an AreaEffector2D with a trigger collider on the same
// object); this component plays the field's looping sound while the ball
// (tag "Player") is inside, fading it in and out over `audioTweenTime`
// seconds of game time, and counts every entry for the achievements, also
// re-entries in one attempt.
//
// The sound stops when the ball leaves, when the level is won (playerWon),
// and when the field itself goes away or is switched off with the ball
// inside (the audio manager outlives the level; a loop left on would play
// over the menu). A field the ball leaves for another field with the same
// sound does not stop it under the other one.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"

class AirThingController final : public engine::Component {
    ZARNEL_COMPONENT(AirThingController)
public:
    static constexpr const char* kPlayerTag = "Player";

    engine::Ref<engine::Collider2D> col;
    bool blackHole = false;
    float audioTweenTime = 0.3f;  // seconds
    std::string audioName = "wave";

    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    void PlayAudio();
    void StopAudio();

    // The ball is inside this field now.
    bool holdsPlayer() const { return holdsPlayer_; }

private:
    bool holdsPlayer_ = false;
};
