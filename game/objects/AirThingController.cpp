/*
 * Keeps a flag for whether the ball is inside the field and drives the field's sound and push
 * counts from trigger events. Entering sets the flag, starts the sound, then counts the push
 * before the achievement rules are told. Leaving or being disabled clears the flag and stops the
 * sound. Fields read each other's flag when the ball leaves, so a field must set its own before
 * anything else can depend on it.
 */
#include "game/objects/AirThingController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/atmosphere/AudioManager.h"
#include "game/core/GameController.h"
#include "game/core/GameHooks.h"
#include "game/level/LevelController.h"
#include "game/objects/AirFieldAchievements.h"

ZARNEL_REGISTER(AirThingController, "AirThingController") {
    b.Field("blackHole", &AirThingController::blackHole)
        .Field("audioTweenTime", &AirThingController::audioTweenTime)
        .Field("audioName", &AirThingController::audioName)
        .Method("PlayAudio", &AirThingController::PlayAudio)
        .Method("StopAudio", &AirThingController::StopAudio);
}

AirFieldAchievements* AirFieldAchievements::Find() { return GameHooks::Find<AirFieldAchievements>(); }

void AirThingController::Start() {
    col = GetComponent<engine::Collider2D>();
    if (!col) engine::Log::Error("Error: Air field " + gameObject().name + " has no trigger collider.");
    if (LevelController* level = LevelController::Instance()) {
        // The listener holds a checked reference instead of a bare `this`, so a win announced
        // after this field is gone does nothing.
        engine::Ref<AirThingController> self(*this);
        level->playerWon.AddListener(
            [self] {
                if (self) self->StopAudio();
            },
            Id());
    }
}

void AirThingController::OnTriggerEnter2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    holdsPlayer_ = true;
    PlayAudio();
    // The two lookups are independent: without rules the push is still counted, and without a game
    // controller the rules are still told.
    GameController* gc = GameController::Instance();
    AirFieldAchievements* rules = AirFieldAchievements::Find();
    if (blackHole) {
        if (gc) gc->IncNumPushBlackHole(1);
        if (rules) {
            rules->UnlockAchievementBeatifulAndDangerous();
            rules->UnlockAchievementCantPullMe();
        }
    } else {
        if (gc) gc->IncNumPushSpeedPad(1);
        if (rules) {
            rules->UnlockAchievementWindy();
            rules->UnlockAchievementSpeedIsKey();
        }
    }
}

void AirThingController::OnTriggerExit2D(engine::Collider2D& other) {
    if (!other.gameObject().CompareTag(kPlayerTag)) return;
    // Overlapping fields give enter B, then exit A: B already holds the ball when A looks for
    // another holder, so a shared "wave" keeps playing. With a gap between them A finds no holder
    // and stops it, and B starts it again on entry.
    holdsPlayer_ = false;
    // Leaving one field for another that plays the same sound: the sound
    // belongs to the other field now.
    for (const AirThingController* field : engine::World::Get().FindObjectsOfType<AirThingController>())
        if (field != this && field->holdsPlayer_ && field->audioName == audioName) return;
    StopAudio();
}

void AirThingController::OnDisable() {
    // A field without the ball has no sound of its own to stop, and stopping by name here could
    // silence another field that uses the same one.
    if (!holdsPlayer_) return;
    holdsPlayer_ = false;
    // At the end of a run the manager may have gone first; nothing plays then.
    if (AudioManager::instance) StopAudio();
}

void AirThingController::PlayAudio() {
    AudioManager* audio = AudioManager::instance.Get();
    if (!audio) {
        engine::Log::Error("Error: Audio Manager is Null!");
        return;
    }
    audio->Play(audioName, audioTweenTime);
}

void AirThingController::StopAudio() {
    AudioManager* audio = AudioManager::instance.Get();
    if (!audio) {
        engine::Log::Error("Error: Audio Manager is Null!");
        return;
    }
    audio->Stop(audioName, audioTweenTime);
}
