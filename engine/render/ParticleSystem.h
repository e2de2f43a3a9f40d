#pragma once
// ParticleSystem: emits, moves and draws particles (soft dots by default).
//
// Time: simulated every frame on game time × main.simulationSpeed, so a
// paused game freezes it. A cycle lasts main.duration seconds; a looping
// system starts the next cycle (rate and bursts again), a non-looping one
// stops emitting after one cycle and stays playing until its last particle
// has died. Play starts a stopped system from the beginning of its cycle
// (no effect while playing); Stop ends emission at once and lets the live
// particles run out (isPlaying is false from then on); Clear removes the
// live particles. Deactivating the object stops and clears it; with
// main.playOnAwake it plays whenever it becomes active.
//
// Each particle draws as a camera-facing square of its size (world units),
// coloured start colour × colour over lifetime × material main colour.
// Random draws come from the system's own generator (`randomSeed`, or its
// creation order when 0), so a replay draws the same particles.
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/render/ParticleModules.h"
#include "engine/render/RendererComponent.h"
#include "engine/render/Sprite.h"

namespace engine {

class ParticleSystem final : public RendererComponent {
    ZARNEL_COMPONENT(ParticleSystem)
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    std::shared_ptr<Sprite> sprite;  // null: a soft dot
    std::uint32_t randomSeed = 0;

    void Play();
    void Stop(bool clear = false);
    void Clear();
    // Emits `count` particles now, whether playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    bool IsAlive() const { return emitting_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return cycleTime_; }

    struct Particle {
        glm::vec3 position;  // system space (local or world, see main.simulationSpace)
        glm::vec3 velocity;  // world units per second, same space
        Color color;
        float size;
        float lifetime;
        float age;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void OnEnable() override;
    void OnDisable() override;
    // Advances the simulation by `seconds` of game time (the RenderSystem
    // calls this every frame with the frame's game time).
    void Simulate(float seconds);
    void PrepareFrame(const RenderContext& ctx) override { Simulate(ctx.deltaTime); }
    void Draw(RenderContext& ctx) const override;

private:
    float Random01();
    void EmitOne();
    void EmitOver(float from, float to);  // rate and bursts of the cycle span [from, to)

    std::vector<Particle> particles_;
    std::uint64_t rng_ = 0;
    bool seeded_ = false;
    bool playing_ = false;
    bool emitting_ = false;
    float cycleTime_ = 0.f;
    float delayLeft_ = 0.f;
    float rateCarry_ = 0.f;  // fraction of a particle owed by the rate
};

}  // namespace engine
