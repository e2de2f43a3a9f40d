/*
 * Base behaviour of the hand tutorials: it checks its references, hides the hand, and plays a
 * looping move-and-fade gesture on request. Start validates the player, its movement, the hand and
 * the level in turn, and only then lets the concrete tutorial subscribe to the level's events.
 * Listen records those subscriptions for OnDestroy to undo. Once LogInert has set inert_,
 * LiveMovement returns null.
 */
#include "game/ui/HandTutorial.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "game/level/LevelController.h"
#include "game/player/PlayerMovement.h"

ZARNEL_REGISTER(HandTutorial, "HandTutorial") {
    b.Field("handObject", &HandTutorial::handObject)
        .Field("handRend", &HandTutorial::handRend)
        .Field("player", &HandTutorial::player)
        .Field("startPos", &HandTutorial::startPos)
        .Field("endPos", &HandTutorial::endPos)
        .Field("animationTime", &HandTutorial::animationTime)
        .Field("easeMode", &HandTutorial::easeMode)
        .Method("EnableAnimation", &HandTutorial::EnableAnimation)
        .Method("DisableAnimation", &HandTutorial::DisableAnimation);
}

namespace {

// The hand's alpha, tweened on its renderer's colour; dies with the renderer.
engine::TweenHandle FadeHand(engine::SpriteRenderer& rend, float end, float seconds) {
    engine::Ref<engine::SpriteRenderer> ref = &rend;
    return engine::Tween::To<float>([ref] { return ref ? ref->color.a : 0.f; },
                                    [ref](float a) {
                                        if (ref) ref->color.a = a;
                                    },
                                    end, seconds)
        .SetTarget(rend);
}

}  // namespace

void HandTutorial::Start() {
    if (!player) {
        LogInert("has no ball");
    } else if (!player->playerMovement) {
        LogInert("has a ball without its movement");
    } else if (!handObject || !handRend) {
        LogInert("has no hand");
    } else {
        movement_ = player->playerMovement.Get();
    }
    // The reason is already on the log, and with no Subscribe call the level's events never reach
    // this tutorial.
    if (inert_) return;
    // Nothing shows before the level has loaded.
    ShowHand(false);
    LevelController* level = LevelController::Instance();
    if (!level) {
        LogInert("finds no level controller");
        return;
    }
    level_ = level;
    // Comes last, so an override can count on the ball, its movement and the hand having been
    // found.
    Subscribe(*level);
}

void HandTutorial::OnDestroy() {
    // The event is a bare pointer into its host, so it may be touched only while the host
    // reference still holds.
    for (const Subscription& s : subscriptions_)
        if (s.host) s.event->RemoveListener(s.id);
    subscriptions_.clear();
}

void HandTutorial::LogInert(const char* what) {
    inert_ = true;
    engine::Log::Error(std::string("Error: ") + Type().name + " on " + gameObject().name + " " + what +
                       "; it stays off.");
}

void HandTutorial::Listen(engine::Component& host, engine::Event<>& event, std::function<void()> fn) {
    // The owner lets the event skip us should OnDestroy not get to run.
    const engine::ListenerId id = event.AddListener(std::move(fn), Id());
    subscriptions_.push_back({&host, &event, id});
}

PlayerMovement* HandTutorial::LiveMovement() {
    if (inert_) return nullptr;
    // Both can disappear after Start has passed them, so they are tested at each call. LogInert
    // sets inert_, so later calls leave at the test above and the log gets one line.
    if (!player || !movement_) {
        LogInert("lost its ball");
        return nullptr;
    }
    return movement_.Get();
}

void HandTutorial::EnableAnimation() {
    canAnimate = true;
    ShowHand(true);
}

void HandTutorial::ShowHand(bool shown) {
    if (handObject) handObject->SetActive(shown);
}

engine::Sequence HandTutorial::PlayGesture(glm::vec2 from, glm::vec2 to, float moveTime, bool realTime) {
    ShowHand(true);
    engine::Sequence s = engine::Sequence::Create();
    // Without a hand the caller still gets a sequence, only an empty one.
    if (!handObject || !handRend) return s;
    engine::Transform& hand = handObject->transform();
    // Placed before the tweens are made, since the move tween is given only its end point and
    // starts from where the hand stands.
    hand.SetPosition({from, 0.f});
    // The zero-length fade makes the hand transparent again at the start of each loop. The move
    // runs beside the 1 s fade-in, and the fade-out waits for the longer of the two: a moveTime of
    // 0.5 gives 1 + 0.25 = 1.25 s a loop.
    s.Append(FadeHand(*handRend, 0.f, 0.f))
        .Append(FadeHand(*handRend, 1.f, 1.f))
        .Join(engine::TweenPosition(hand, {to, 0.f}, moveTime).SetEase(easeMode))
        .Append(FadeHand(*handRend, 0.f, 0.25f))
        .SetLoops(-1, engine::LoopType::Restart)
        .SetUpdate(realTime);
    return s;
}
