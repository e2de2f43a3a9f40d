#include "game/player/ExplosionEffect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPool.h"
#include "engine/core/World.h"

ZARNEL_REGISTER(ExplosionEffect, "ExplosionEffect") { b.Field("partSys", &ExplosionEffect::partSys); }

// A copy lives under the pool's root, which already outlives scenes; only a
// copy standing on its own is moved out of scene loads (marking a child would
// carry its whole hierarchy along, a level's ball with it).
void ExplosionEffect::Awake() {
    if (!transform().parent()) engine::World::Get().DontDestroyOnLoad(gameObject());
}

void ExplosionEffect::Start() {
    if (partSys.empty()) engine::Log::Error("Error: No Particle Systems attached to Explosion Effect Script.");
}

void ExplosionEffect::SetColor(const engine::Color& c) {
    for (auto& ps : partSys) {
        if (!ps) continue;
        engine::Color& first = ps->main.startColor.colorMin;
        first = {c.r, c.g, c.b, first.a};
    }
}

void ExplosionEffect::PlayAll() {
    for (auto& ps : partSys)
        if (ps) ps->Play();
}

void ExplosionEffect::PlayEffect() {
    PlayAll();
    float longest = 0.f;
    for (auto& ps : partSys)
        if (ps) longest = std::max(longest, ps->main.duration);
    engine::Ref<engine::GameObject> self(gameObject());
    Invoke(
        [self] {
            if (self) engine::ObjectPool::Get().GiveBack(*self);
        },
        longest);
}

void ExplosionEffect::PlayOneShotEffect() { PlayAll(); }
