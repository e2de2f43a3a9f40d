#pragma once
// HandTutorial: what the two hand tutorials share — an animated hand over the
// level that performs the fling gesture, shown from the level's finishedLoad
// until its win or end, and hidden whenever the per-frame rule of the
// concrete tutorial says so.
//
// The gesture: the hand appears at a start point, fades in over 1 s while it
// moves to the end point over the move time (joined), fades out over 0.25 s,
// and starts again, endlessly (2.25 s a loop with the default move time).
// Stopping a gesture never completes it. The hand is a sprite renderer
// drawing the engine's vector hand icon; its colour's alpha is faded.
//
// A tutorial without its ball or the ball's movement logs once and stays
// inert. Subscriptions to the level controller (and, in TutorialAccelerating,
// to the movement's onMove) are dropped when the tutorial is destroyed, so
// a tutorial destroyed before its level never hears the level again.
//
// Units: positions are world units, times seconds. Main thread only.
#include <functional>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "game/player/PlayerCircle.h"

class LevelController;
class PlayerMovement;

class HandTutorial : public engine::Component {
    ZARNEL_COMPONENT(HandTutorial)
public:
    // Above this ball speed (world units per second) the ball counts as moving.
    static constexpr float kRestSpeed = 0.5f;

    engine::Ref<engine::GameObject> handObject;
    engine::Ref<engine::SpriteRenderer> handRend;
    engine::Ref<PlayerCircle> player;
    glm::vec2 startPos{0.f, 0.f};
    glm::vec2 endPos{0.f, 0.f};
    float animationTime = 2.f;  // seconds of the hand's move
    engine::Ease easeMode = engine::kDefaultEase;
    bool canAnimate = false;

    void Start() override;
    void OnDestroy() override;

    void EnableAnimation();
    virtual void DisableAnimation() = 0;

    // True once Start found no ball or no movement: the tutorial does nothing.
    bool inert() const { return inert_; }
    bool handShown() const { return handObject && handObject->activeSelf(); }

protected:
    // The gesture from `from` to `to` over `moveTime`, started now; on real
    // time when `realTime` (it plays through the slow motion).
    engine::Sequence PlayGesture(glm::vec2 from, glm::vec2 to, float moveTime, bool realTime);
    void ShowHand(bool shown);
    // The ball's movement when the tutorial is live, else null (and, the
    // first time, the reason on the log).
    PlayerMovement* LiveMovement();
    // Subscribes `fn` to `event`, an event of `host`, and remembers it so
    // OnDestroy can take it off again while `host` lives.
    void Listen(engine::Component& host, engine::Event<>& event, std::function<void()> fn);
    // What the concrete tutorial adds to the level's events in Start.
    virtual void Subscribe(LevelController& level) = 0;

private:
    struct Subscription {
        engine::Ref<engine::Component> host;  // owns `event`
        engine::Event<>* event;
        engine::ListenerId id;
    };
    void LogInert(const char* what);

    engine::Ref<LevelController> level_;
    engine::Ref<PlayerMovement> movement_;
    std::vector<Subscription> subscriptions_;
    bool inert_ = false;
};
