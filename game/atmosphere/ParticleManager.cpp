/*
 * Carries ranges between a BackgroundInfo, the live particle systems and the settings store.
 * Updates, saves and loads all pass over an entry whose switch for that value is off or whose
 * system is gone. An update first writes every system that follows the value, then calls the
 * matching save, which reads the ranges back from the systems, so the systems themselves are the
 * source of what is stored. Loads go the other way and call no save.
 */
#include "game/atmosphere/ParticleManager.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/BetterPrefs.h"

using Tolvane::Utils::BetterPrefs;

ZARNEL_REGISTER(ParticleManager, "ParticleManager") {
    b.Field("backgroundParticles", &ParticleManager::backgroundParticles)
        .Field("defaultMinOpacity", &ParticleManager::defaultMinOpacity)
        .Field("defaultMaxOpacity", &ParticleManager::defaultMaxOpacity);
}

namespace {

// The prefix is all that separates one entry's keys from another's: two entries with the same
// prefix would share stored values, and the later one in the list would overwrite the earlier.
std::string Key(const std::string& prefix, const char* end) { return prefix + end; }

}  // namespace

void ParticleManager::Awake() {
    // A later copy leaves `instance` alone. Surviving scene loads is not arranged here, because
    // the background manager marks the hierarchy.
    if (ParticleManager* first = instance.Get(); first && first != this) {
        engine::World::Get().Destroy(&gameObject());
        return;
    }
    instance = this;
}

void ParticleManager::Start() {
    // The number in the message is the zero-based place in the list, so the third entry is
    // reported as 2. The other loops pass over such an entry.
    for (std::size_t i = 0; i < backgroundParticles.size(); ++i)
        if (!backgroundParticles[i].particleS)
            engine::Log::Error("Error: Background particle entry " + std::to_string(i) + " has no particle system.");
    ResizeParticleSystems();
}

// This end goes into colorMin although its alpha is the larger one: by default 220/255, about
// 0.86, against 80/255, about 0.31, for the tint.
engine::Color ParticleManager::WhiteEnd() const { return {1.f, 1.f, 1.f, defaultMaxOpacity}; }

engine::Color ParticleManager::TintEnd(const engine::Color& tint) const {
    // The tint's own alpha is dropped: (0, 0.5, 1, 1) becomes (0, 0.5, 1, 0.31) with the default
    // opacity.
    return {tint.r, tint.g, tint.b, defaultMinOpacity};
}

void ParticleManager::ResizeParticleSystems() {
    // The size is taken from the camera and screen as they are now; a later change of either needs
    // another call.
    engine::Camera* cam = engine::Camera::main();
    if (!cam) {
        engine::Log::Error("Error: No main camera to spread the background particles over.");
        return;
    }
    // Subtracting the corners cancels the camera's position: corners at (8, 4.5) and (-8, -4.5)
    // give a scale of 16 by 9. Both points use the same depth, so for an unrotated camera the z
    // scale is 0.
    const glm::vec3 topRight = cam->ScreenToWorldPoint(
        {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()), 0.f});
    const glm::vec3 bottomLeft = cam->ScreenToWorldPoint({0.f, 0.f, 0.f});
    for (ParticleInfo& p : backgroundParticles)
        if (engine::ParticleSystem* ps = p.particleS.Get()) ps->shape.scale = topRight - bottomLeft;
}

// ---- update ----

void ParticleManager::updateColor(const BackgroundInfo& newBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateColors || !ps) continue;
        // A reference into the live system, so the assignments below take effect directly and
        // touch nothing but the two ends.
        engine::MinMaxColor& range = ps->main.startColor;
        if (newBG.overrideParticles) {
            range.colorMin = newBG.startColorMin;
            range.colorMax = newBG.startColorMax;
        } else {
            range.colorMin = WhiteEnd();
            range.colorMax = TintEnd(newBG.effectColor);
        }
    }
    // One save after the loop covers all the entries, since SaveColor walks the same list itself.
    SaveColor();
}

void ParticleManager::updateSpeed(const BackgroundInfo& newBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateSpeed || !ps) continue;
        // overrideParticles plays no part here: speeds, and the emission rates below, come from
        // `newBG` whether it is set or not.
        ps->main.startSpeed.constantMin = newBG.speedMin;
        ps->main.startSpeed.constantMax = newBG.speedMax;
    }
    SaveSpeed();
}

void ParticleManager::updateEmissionRate(const BackgroundInfo& newBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateEmissionRate || !ps) continue;
        ps->emission.rateOverTime.constantMin = newBG.emissionMin;
        ps->emission.rateOverTime.constantMax = newBG.emissionMax;
    }
    SaveEmissionRate();
}

// ---- save ----

void ParticleManager::SaveColor() {
    for (const ParticleInfo& p : backgroundParticles) {
        const engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateColors || !ps) continue;
        // Saves what the system holds now, whether an update, a load or the prefab put it there.
        BetterPrefs::SetColor(Key(p.colorKey, "Min"), ps->main.startColor.colorMin);
        BetterPrefs::SetColor(Key(p.colorKey, "Max"), ps->main.startColor.colorMax);
    }
}

void ParticleManager::SaveSpeed() {
    engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const ParticleInfo& p : backgroundParticles) {
        const engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateSpeed || !ps) continue;
        store.SetFloat(Key(p.speedKey, "Min"), ps->main.startSpeed.constantMin);
        store.SetFloat(Key(p.speedKey, "Max"), ps->main.startSpeed.constantMax);
    }
}

void ParticleManager::SaveEmissionRate() {
    engine::SettingsStore& store = engine::SettingsStore::Get();
    for (const ParticleInfo& p : backgroundParticles) {
        const engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateEmissionRate || !ps) continue;
        store.SetFloat(Key(p.emissionKey, "Min"), ps->emission.rateOverTime.constantMin);
        store.SetFloat(Key(p.emissionKey, "Max"), ps->emission.rateOverTime.constantMax);
    }
}

// ---- load ----

void ParticleManager::LoadColor(const BackgroundInfo& defaultBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateColors || !ps) continue;
        // Each end falls back separately, so a stored Min can be paired with a default Max. The
        // defaults are the pair that updateColor uses without an override.
        ps->main.startColor.colorMin = BackgroundStore::ReadColor(Key(p.colorKey, "Min"), WhiteEnd());
        ps->main.startColor.colorMax =
            BackgroundStore::ReadColor(Key(p.colorKey, "Max"), TintEnd(defaultBG.effectColor));
    }
}

void ParticleManager::LoadSpeed(const BackgroundInfo& defaultBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateSpeed || !ps) continue;
        // Zero is a valid end for a speed, as a new BackgroundInfo has speedMin 0; the
        // background's own speed, size and seed must be above 0.
        ps->main.startSpeed.constantMin = BackgroundStore::ReadNonNegative(Key(p.speedKey, "Min"), defaultBG.speedMin);
        ps->main.startSpeed.constantMax = BackgroundStore::ReadNonNegative(Key(p.speedKey, "Max"), defaultBG.speedMax);
    }
}

void ParticleManager::LoadEmissionRate(const BackgroundInfo& defaultBG) {
    for (ParticleInfo& p : backgroundParticles) {
        engine::ParticleSystem* ps = p.particleS.Get();
        if (!p.updateEmissionRate || !ps) continue;
        // With nothing stored and a BackgroundInfo left at its initial values, the range is 4 to 5
        // particles per second.
        ps->emission.rateOverTime.constantMin =
            BackgroundStore::ReadNonNegative(Key(p.emissionKey, "Min"), defaultBG.emissionMin);
        ps->emission.rateOverTime.constantMax =
            BackgroundStore::ReadNonNegative(Key(p.emissionKey, "Max"), defaultBG.emissionMax);
    }
}
