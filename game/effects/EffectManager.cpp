#include "game/effects/EffectManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/GameController.h"
#include "game/effects/Effects.h"

ZARNEL_REGISTER(EffectManager, "EffectManager") {
    b.Field("effectOnReload", &EffectManager::effectOnReload)
        .Field("effectOnLoad", &EffectManager::effectOnLoad)
        .Field("playStartEffect", &EffectManager::playStartEffect)
        .Field("playEndEffect", &EffectManager::playEndEffect)
        .Field("startIdleOnStart", &EffectManager::startIdleOnStart)
        .Field("startEffects", &EffectManager::startEffects)
        .Field("idleEffects", &EffectManager::idleEffects)
        .Field("endEffects", &EffectManager::endEffects)
        .Field("rends", &EffectManager::rends);
}

namespace {

constexpr const char* kNoRenderer = "Error trying to fade as object did not have a sprite renderer.";

// The game controller's run flags. Asking GameController::Instance() would
// make a controller (and load the save file) in a scene that has none, such
// as a tool's or a test's; without one the flags read as a new controller's.
struct GameFlags {
    bool firstLoad = true;
    bool leavingLevel = false;
};
GameFlags ReadGameFlags() {
    GameFlags flags;
    const std::vector<GameController*> found = engine::World::Get().FindObjectsOfType<GameController>(true);
    if (found.size() == 1) {
        flags.firstLoad = found.front()->firstLoad;
        flags.leavingLevel = found.front()->leavingLevel;
    }
    return flags;
}

void Raise(float& maximum, float d) {
    if (d > maximum) maximum = d;
}

// KillTweens waits for both delay parts, set or not.
float FullDuration(const EffectProperties& p) { return p.effectTime + p.fixedWaitTime + p.randomWaitTime; }

}  // namespace

void EffectManager::ResetDurations() {
    maxStartEffectDuration_ = 0.f;
    maxIdleEffectDuration_ = 0.f;
    maxEndEffectDuration_ = 0.f;
    maxReloadDuration_ = 0.f;
}

void EffectManager::Awake() { SetupAwake(); }

void EffectManager::Start() {
    if (effectOnLoad || playStartEffect || ReadGameFlags().firstLoad) StartRoutine(StartEffect());
}

void EffectManager::SetupAwake() {
    if (rends.empty()) {
        if (auto* own = GetComponent<engine::RendererComponent>()) rends.emplace_back(own);
    }
    SetupMaxDurations();
}

void EffectManager::SetupMaxDurations() {
    for (const EffectPropertiesBase& p : startEffects) {
        const float d = p.MaxEffectDuration();
        Raise(*maxStartEffectDuration_, d);
        Raise(maxStartDuration, d);
    }
    for (const EffectPropertiesIdle& p : idleEffects) Raise(*maxIdleEffectDuration_, p.MaxEffectDuration());
    // Only managers that end with the level count for the end wait; a
    // reload-only manager adds nothing to either wait (its end effect at a
    // reload runs on beside the level's own waits), unless the game is
    // leaving for the menu, when every manager ends.
    if (endEffects.empty()) return;
    if (!(effectOnLoad || playEndEffect || ReadGameFlags().leavingLevel)) return;
    for (const EffectPropertiesBase& p : endEffects) {
        const float d = p.MaxEffectDuration();
        Raise(*maxEndEffectDuration_, d);
        if (effectOnReload) Raise(*maxReloadDuration_, d);
    }
}

engine::Routine EffectManager::StartEffect() {
    for (const EffectPropertiesBase& p : startEffects) {
        switch (p.effect) {
            case Effect::SLIDE:
                Slide(p, true);
                break;
            case Effect::RESIZE:
                Resize(p, true);
                break;
            case Effect::ROTATE:
                Rotate(p, true);
                break;
            case Effect::FADE:
                Fade(p, true);
                break;
            case Effect::NONE:
                break;
        }
    }
    // This manager's own longest start effect, not the level's.
    if (!startIdleOnStart) co_await engine::WaitForSeconds(maxStartDuration);
    IdleEffect();
}

void EffectManager::IdleEffect() {
    for (const EffectPropertiesIdle& p : idleEffects) {
        switch (p.effect) {
            case Effect::SLIDE:
                SlideIdle(p);
                break;
            case Effect::RESIZE:
                ResizeIdle(p);
                break;
            case Effect::ROTATE:
                RotateIdle(p);
                break;
            case Effect::FADE:
                FadeIdle(p);
                break;
            case Effect::NONE:
                break;
        }
    }
}

void EffectManager::EndEffect() {
    // A loop of the same kind would write over the end effect every frame.
    for (const EffectPropertiesBase& p : endEffects)
        if (p.effect != Effect::NONE) StopIdleLoops(p.effect);
    for (const EffectPropertiesBase& p : endEffects) {
        switch (p.effect) {
            case Effect::SLIDE:
                Slide(p, false);
                break;
            case Effect::RESIZE:
                Resize(p, false);
                break;
            case Effect::ROTATE:
                Rotate(p, false);
                break;
            case Effect::FADE:
                Fade(p, false);
                break;
            case Effect::NONE:
                break;
        }
    }
}

void EffectManager::EndIdleWithLevel(float seconds) {
    if (!endEffects.empty() || idleLoops_.empty()) return;
    StopIdleLoops(Effect::NONE);
    EffectPropertiesBase out;
    out.effect = Effect::FADE;
    out.easeMode = engine::Ease::InQuad;
    out.effectTime = seconds;
    out.endOpacity = 0.f;
    for (const engine::Ref<engine::RendererComponent>& ref : rends)
        if (engine::RendererComponent* rend = ref.Get()) StartRoutine(Effects::Fade(*rend, out));
}

void EffectManager::StopIdleLoops(Effect kind) {
    for (const IdleLoop& loop : idleLoops_) {
        if (kind != Effect::NONE && loop.effect != kind) continue;
        loop.sequence.Kill(false);
        std::erase(idleSequences, loop.sequence);
    }
    std::erase_if(idleLoops_, [kind](const IdleLoop& l) { return kind == Effect::NONE || l.effect == kind; });
}

// ---- one start or end effect ----

void EffectManager::Slide(const EffectPropertiesBase& properties, bool startEffect) {
    if (startEffect)
        transform().SetPosition({properties.startPosition.x, properties.startPosition.y, 0.f});
    else
        StartRoutine(KillTweens(FullDuration(properties)));
    StartRoutine(Effects::Slide(transform(), properties));
}

void EffectManager::Resize(const EffectPropertiesBase& properties, bool startEffect) {
    if (startEffect)
        transform().SetLocalScale(Effects::FlatScale(transform(), properties.startScale));
    else
        StartRoutine(KillTweens(FullDuration(properties)));
    StartRoutine(Effects::Resize(transform(), properties));
}

void EffectManager::Rotate(const EffectPropertiesBase& properties, bool startEffect) {
    if (startEffect)
        transform().SetEulerAngles(properties.startRotation);
    else
        StartRoutine(KillTweens(FullDuration(properties)));
    StartRoutine(Effects::Rotate(transform(), properties));
}

void EffectManager::Fade(const EffectPropertiesBase& properties, bool startEffect) {
    if (rends.empty()) {
        engine::Log::Error(kNoRenderer);
        return;
    }
    for (const engine::Ref<engine::RendererComponent>& ref : rends) {
        engine::RendererComponent* rend = ref.Get();
        if (!rend) continue;  // a renderer destroyed since the list was made
        if (startEffect) Effects::SetAlpha(*rend, properties.startOpacity);
        StartRoutine(Effects::Fade(*rend, properties));
    }
    if (!startEffect) StartRoutine(KillTweens(FullDuration(properties)));
}

// ---- idle loops ----

void EffectManager::StartIdle(engine::Sequence sequence, const EffectPropertiesIdle& properties) {
    // Loops killed by id elsewhere (the level's end) leave dead handles;
    // dropping them keeps a ball that revives all level long from piling them up.
    std::erase_if(idleSequences, [](const engine::Sequence& s) { return !s.IsActive(); });
    std::erase_if(idleLoops_, [](const IdleLoop& l) { return !l.sequence.IsActive(); });
    idleSequences.push_back(sequence);
    idleLoops_.push_back({sequence, properties.effect});
    StartRoutine(Effects::RunIdleEffect(sequence, properties));
}

void EffectManager::SlideIdle(const EffectPropertiesIdle& properties) {
    // No targets: the loop only returns to startPosition and holds there.
    StartIdle(Effects::GetSlideIdleSequence(transform(), properties, IdleSetsId()), properties);
}

void EffectManager::ResizeIdle(const EffectPropertiesIdle& properties) {
    if (properties.resizeProperties.targetScales.empty()) {
        engine::Log::Warning("Warning: Resize Idle Effect not played as there were no target positions.");
        return;
    }
    StartIdle(Effects::GetResizeIdleSequence(transform(), properties, IdleSetsId()), properties);
}

void EffectManager::RotateIdle(const EffectPropertiesIdle& properties) {
    // A spin needs no targets; a back-and-forth loop does.
    if (properties.backAndForth && properties.rotationProperties.targetRotations.empty()) {
        engine::Log::Warning("Warning: Rotate Idle Effect not played as there were no target positions.");
        return;
    }
    StartIdle(Effects::GetRotateIdleSequence(transform(), properties, IdleSetsId()), properties);
}

void EffectManager::FadeIdle(const EffectPropertiesIdle& properties) {
    if (rends.empty()) {
        engine::Log::Error(kNoRenderer);
        return;
    }
    for (const engine::Ref<engine::RendererComponent>& ref : rends) {
        engine::RendererComponent* rend = ref.Get();
        if (!rend) continue;
        Effects::SetAlpha(*rend, properties.opacityProperties.startOpacity);
        if (properties.opacityProperties.targetOpacities.empty()) {
            engine::Log::Warning("Warning: Fade Idle Effect not played as there were no target positions.");
            return;
        }
        StartIdle(Effects::GetFadeIdleSequence(*rend, properties, IdleSetsId()), properties);
    }
}

void EffectManager::OnDestroy() {
    // A loop still waiting for its start (paused) is never advanced, so the
    // pool would not notice that its object is gone: it would run on into
    // the next scene until some level's end killed its id.
    for (const engine::Sequence& sequence : idleSequences) sequence.Kill();
    idleSequences.clear();
}

engine::Routine EffectManager::KillTweens(float waitTime) {
    if (idleSequences.empty()) co_return;
    co_await engine::WaitForSeconds(waitTime);
    // Every loop present now, started after this routine began or not; each
    // stays where its loop left it.
    const std::vector<engine::Sequence> present = idleSequences;
    for (const engine::Sequence& s : present) s.Kill(false);
    std::erase_if(idleSequences, [&present](const engine::Sequence& s) {
        return std::find(present.begin(), present.end(), s) != present.end();
    });
}
