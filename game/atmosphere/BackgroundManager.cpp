/*
 * Keeps two shared materials in step and moves them from one background to the next. Start fills
 * both from the settings store or the current defaults; a later change starts tweens from the
 * values each material holds and stores the target straight away. Meanwhile Update reads the
 * gliding speed back from a material, adds it to the phase and hands that phase to both. A scene
 * load replaces the camera and the fallback values but leaves the picture alone until a new
 * background is asked for. Loading and saving the whole set depends on the game controller's
 * saveAndLoad switch.
 */
#include "game/atmosphere/BackgroundManager.h"

#include <cmath>
#include <string>

#include "engine/content/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "game/core/BetterPrefs.h"
#include "game/core/GameController.h"
#include "game/core/PrefsNames.h"
#include "game/level/LevelController.h"

using Tolvane::Utils::BetterPrefs;
using Tolvane::Utils::PrefsNames;

ZARNEL_REGISTER(BackgroundManager, "BackgroundManager") {
    // defaultBG and usingDefaultBG are not bound here because Start fills them at run time.
    b.Field("background", &BackgroundManager::background)
        .Field("highDefMat", &BackgroundManager::highDefMat)
        .Field("defaultMat", &BackgroundManager::defaultMat)
        .Field("particleMan", &BackgroundManager::particleMan)
        .Field("easeMode", &BackgroundManager::easeMode)
        .Field("speedUpdateSpeed", &BackgroundManager::speedUpdateSpeed)
        .Field("sizeUpdateSpeed", &BackgroundManager::sizeUpdateSpeed)
        .Field("seedUpdateSpeed", &BackgroundManager::seedUpdateSpeed)
        .Method("SaveBackground", &BackgroundManager::SaveBackground)
        .Method("UpdateMaterial", &BackgroundManager::UpdateMaterial);
}

namespace {

// rate × |change| seconds. An authored negative rate, or a change that is
// not a number (a hand-made material may hold anything), completes at once
// rather than never.
float GlideSeconds(float rate, float change) {
    // The absolute value makes a glide down last as long as the same glide up: at rate 1, going
    // from 9 to 6 or from 6 to 9 takes 3 seconds.
    const float seconds = rate * std::fabs(change);
    return std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
}

// A tween of one float parameter of a shared material. The material is held
// weakly: an asset dropped from the cache ends the tween's writes.
engine::TweenHandle TweenFloat(const std::shared_ptr<engine::Material>& material, std::string_view param, float end,
                               float seconds) {
    // Both lambdas own a copy of the name, because they run after this call has returned, when the
    // text behind `param` may be gone.
    std::weak_ptr<engine::Material> weak = material;
    return engine::Tween::To<float>(
        [weak, name = std::string(param)] {
            const auto m = weak.lock();
            // The 0 only gives the tween something to read once the material is gone; the setter
            // below then writes nothing.
            return m ? m->GetFloat(name) : 0.f;
        },
        [weak, name = std::string(param)](float v) {
            if (const auto m = weak.lock()) m->SetFloat(name, v);
        },
        end, seconds);
}

engine::TweenHandle TweenColor(const std::shared_ptr<engine::Material>& material, std::string_view param,
                               const engine::Color& end, float seconds) {
    std::weak_ptr<engine::Material> weak = material;
    return engine::Tween::To<engine::Color>(
        [weak, name = std::string(param)] {
            const auto m = weak.lock();
            return m ? m->GetColor(name) : engine::Color::Clear();
        },
        [weak, name = std::string(param)](engine::Color c) {
            if (const auto m = weak.lock()) m->SetColor(name, c);
        },
        end, seconds);
}

}  // namespace

// ---- lifecycle ----

void BackgroundManager::Awake() {
    // A later copy returns before it subscribes to scene loads or touches `instance`, so one
    // manager alone reacts to each load.
    if (BackgroundManager* first = instance.Get(); first && first != this) {
        engine::World::Get().Destroy(&gameObject());
        return;
    }
    instance = this;
    engine::World::Get().DontDestroyOnLoad(gameObject());
    // Owned by this object: a manager that is gone is never called.
    engine::SceneManager::sceneLoaded->AddListener([this](const engine::SceneInfo& s) { OnLevelFinishedLoading(s); },
                                                   Id());
}

void BackgroundManager::Start() {
    // defaultBG must be set before loadBackground runs, since every read there falls back on it. A
    // missing reference is logged and the rest of Start still runs.
    GameController* game = GameController::Instance();
    defaultBG = game ? game->defBackground : nullptr;
    if (defaultBG)
        loadBackground();
    else
        engine::Log::Error("Error: No default background Set on GameController!");

    if (!particleMan) engine::Log::Error("Error: No particleManager reference added to the background manager.");
    if (!background) engine::Log::Error("Error: No background Image added to Background Manager.");
    if (!highDefMat || !defaultMat)
        engine::Log::Error("Error: The Background Manager needs both a high-definition and a default material.");

    // A background that caught touches would put every touch "over the UI"
    // and no fling would ever start.
    if (engine::Image* image = background.Get()) image->raycastTarget = false;

    // Without a stored choice this is false, and the default material is shown.
    usingDefaultBG = BetterPrefs::GetBool(PrefsNames::backgroundMatHigh, false);
    UpdateMaterial(usingDefaultBG);
}

void BackgroundManager::Update() {
    const std::shared_ptr<engine::Material>& shown = highDefMat ? highDefMat : defaultMat;
    if (!shown) return;
    // The speed is read from the material and not from the last requested target, so a running
    // speed tween changes the step a little each frame.
    const float speed = shown->GetFloat(EffectNameSpeed);
    // Each phase builds on the one before, so a single NaN would stay in phase_ for good. Skipping
    // the frame keeps the last usable phase.
    if (!std::isfinite(speed)) return;
    // With phase 319.9, a frame of 0.5 s and speed 0.4, the sum is 320.1 and the phase wraps to
    // 0.1. fmod keeps the sign, so a negative speed runs the phase down to just above -320 before
    // it wraps.
    phase_ = std::fmod(phase_ + engine::Time::deltaTime() * speed, kPhasePeriod);
    SetBoth(EffectNamePhase, phase_);
}

// Changes only the camera and the fallback values. The materials are not touched here; the move to
// the level's look comes through UpdateBackground.
void BackgroundManager::OnLevelFinishedLoading(const engine::SceneInfo&) {
    if (engine::Canvas* canvas = BackgroundCanvas()) canvas->worldCamera = engine::Camera::main();
    // A scene without a level (the menu) keeps the last level's values.
    if (LevelController* level = LevelController::Instance(); level && level->backgroundInfo())
        defaultBG = level->backgroundInfo();
}

// Null when neither place has a canvas or the image is gone; the caller then assigns no camera.
engine::Canvas* BackgroundManager::BackgroundCanvas() const {
    if (engine::Canvas* own = gameObject().GetComponentInParent<engine::Canvas>()) return own;
    const engine::Image* image = background.Get();
    return image ? image->gameObject().GetComponentInParent<engine::Canvas>() : nullptr;
}

// ---- updates ----

void BackgroundManager::UpdateBackground(const BackgroundInfo& newBG, float colorUpdateTime) {
    // These calls only start the tweens, so colour, seed, size and speed glide side by side, each
    // with its own duration. The particles take their new values at once.
    UpdateColor(newBG.effectColor, colorUpdateTime);
    UpdateSeed(newBG.effectSeed);
    UpdateSize(newBG.effectSize);
    UpdateSpeed(newBG.effectSpeed);
    UpdateParticles(newBG);
}

void BackgroundManager::UpdateColor(const engine::Color& newColor, float time) {
    const std::string id(PrefsNames::tweenBackgroundColor);
    // The tweens of both materials share one id, so a single kill stops the pair. Without it an
    // earlier glide would go on writing the same parameter against the new one.
    engine::Tweens::Kill(id);
    // A negative, infinite or NaN time becomes 0, so the colour still arrives.
    const float seconds = std::isfinite(time) && time > 0.f ? time : 0.f;
    for (const std::shared_ptr<engine::Material>* m : {&highDefMat, &defaultMat})
        if (*m) TweenColor(*m, EffectNameColor, newColor, seconds).SetId(id).SetTarget(*this);
    // The target is stored, not the colour on screen, so quitting in the middle of a glide still
    // brings back the destination.
    SaveBackgroundColor(newColor);
}

void BackgroundManager::UpdateSeed(float newSeed) {
    UpdateFloat(EffectNameSeed, newSeed, seedUpdateSpeed, PrefsNames::tweenBackgroundSeed, PrefsNames::backgroundSeed);
}

void BackgroundManager::UpdateSize(float newSize) {
    UpdateFloat(EffectNameSize, newSize, sizeUpdateSpeed, PrefsNames::tweenBackgroundSize, PrefsNames::backgroundSize);
}

void BackgroundManager::UpdateSpeed(float newSpeed) {
    UpdateFloat(EffectNameSpeed, newSpeed, speedUpdateSpeed, PrefsNames::tweenBackgroundSpeed,
                PrefsNames::backgroundSpeed);
}

void BackgroundManager::UpdateFloat(std::string_view param, float newValue, float rate, std::string_view tweenId,
                                    std::string_view key) {
    // NaN fails the comparison; an infinite target would tween for ever.
    if (!(newValue > 0.f) || !std::isfinite(newValue)) return;
    const std::string id(tweenId);
    engine::Tweens::Kill(id);
    for (const std::shared_ptr<engine::Material>* m : {&highDefMat, &defaultMat}) {
        if (!*m) continue;
        // The rate is seconds per unit, so a larger rate is slower: size 9 to 12 at rate 1 takes 3
        // seconds, at rate 2 it takes 6. Each material is measured from its own value, and one
        // already at the target gets 0 seconds.
        const float seconds = GlideSeconds(rate, newValue - (*m)->GetFloat(param));
        TweenFloat(*m, param, newValue, seconds).SetEase(easeMode).SetId(id).SetTarget(*this);
    }
    // Stored once as the glide begins, not on every step of the tween.
    engine::SettingsStore::Get().SetFloat(key, newValue);
}

void BackgroundManager::UpdateParticles(const BackgroundInfo& bgPart) {
    ParticleManager* particles = particleMan.Get();
    if (!particles) return;
    particles->updateColor(bgPart);
    particles->updateSpeed(bgPart);
    particles->updateEmissionRate(bgPart);
    SaveParticles();
}

void BackgroundManager::UpdateMaterial(bool useHighDef) {
    // Both materials receive every phase step, shown or not, so the pattern carries on from where
    // it stood after a switch.
    if (engine::Image* image = background.Get()) image->material = useHighDef ? highDefMat : defaultMat;
}

// ---- load and save ----

bool BackgroundManager::SaveAndLoad() {
    const GameController* game = GameController::Instance();
    // Without a game controller this is false, so nothing is loaded and SaveBackground stores
    // nothing.
    return game && game->saveAndLoad;
}

const BackgroundInfo& BackgroundManager::Defaults() const {
    // Built on first use and kept for the rest of the run, so the returned reference stays valid.
    // When defaultBG is returned instead, a scene load may replace it, so use the reference at
    // once and do not keep it.
    static const BackgroundInfo fresh;
    return defaultBG ? *defaultBG : fresh;
}

void BackgroundManager::loadBackground() {
    // With the switch off, the materials and particles keep the values they already hold.
    if (!SaveAndLoad()) return;
    SetBoth(EffectNameColor, LoadBackgroundColor());
    SetBoth(EffectNameSpeed, LoadBackgroundSpeed());
    SetBoth(EffectNameSize, LoadBackgroundSize());
    SetBoth(EffectNameSeed, LoadBackgroundSeed());
    LoadBackgroundParticles();
}

void BackgroundManager::SaveBackground() {
    if (!SaveAndLoad()) return;
    // Both materials hold the same values; the default one stands in when
    // the high-definition one was not authored.
    if (const engine::Material* m = highDefMat ? highDefMat.get() : defaultMat.get()) {
        // Reads what the material holds at this moment: a save in mid-glide stores the value
        // reached so far, not the target.
        SaveBackgroundColor(m->GetColor(EffectNameColor));
        SaveBackgroundSpeed(m->GetFloat(EffectNameSpeed));
        SaveBackgroundSize(m->GetFloat(EffectNameSize));
        SaveBackgroundSeed(m->GetFloat(EffectNameSeed));
    }
    SaveParticles();
}

engine::Color BackgroundManager::LoadBackgroundColor() const {
    // The fallback is looked up on each call, so the same key can give another colour once a level
    // has replaced defaultBG. The three loads below work the same way.
    return BackgroundStore::ReadColor(PrefsNames::backgroundColor, Defaults().effectColor);
}
float BackgroundManager::LoadBackgroundSpeed() const {
    return BackgroundStore::ReadPositive(PrefsNames::backgroundSpeed, Defaults().effectSpeed);
}
float BackgroundManager::LoadBackgroundSize() const {
    return BackgroundStore::ReadPositive(PrefsNames::backgroundSize, Defaults().effectSize);
}
float BackgroundManager::LoadBackgroundSeed() const {
    return BackgroundStore::ReadPositive(PrefsNames::backgroundSeed, Defaults().effectSeed);
}

void BackgroundManager::LoadBackgroundParticles() {
    ParticleManager* particles = particleMan.Get();
    if (!particles) return;
    // The particles get the same defaults as the materials, so their fallback tint matches the
    // fallback background colour.
    particles->LoadColor(Defaults());
    particles->LoadSpeed(Defaults());
    particles->LoadEmissionRate(Defaults());
}

void BackgroundManager::SaveBackgroundColor(const engine::Color& c) {
    // A colour goes through BetterPrefs, while the single floats below go straight to the settings
    // store.
    BetterPrefs::SetColor(PrefsNames::backgroundColor, c);
}
void BackgroundManager::SaveBackgroundSpeed(float speed) {
    engine::SettingsStore::Get().SetFloat(PrefsNames::backgroundSpeed, speed);
}
void BackgroundManager::SaveBackgroundSize(float size) {
    engine::SettingsStore::Get().SetFloat(PrefsNames::backgroundSize, size);
}
void BackgroundManager::SaveBackgroundSeed(float seed) {
    engine::SettingsStore::Get().SetFloat(PrefsNames::backgroundSeed, seed);
}

void BackgroundManager::SaveParticles() {
    ParticleManager* particles = particleMan.Get();
    if (!particles) return;
    particles->SaveColor();
    particles->SaveSpeed();
    particles->SaveEmissionRate();
}

void BackgroundManager::SetBoth(std::string_view param, float value) {
    // Either material may be absent; the other still gets the value.
    if (highDefMat) highDefMat->SetFloat(param, value);
    if (defaultMat) defaultMat->SetFloat(param, value);
}

void BackgroundManager::SetBoth(std::string_view param, const engine::Color& value) {
    if (highDefMat) highDefMat->SetColor(param, value);
    if (defaultMat) defaultMat->SetColor(param, value);
}
