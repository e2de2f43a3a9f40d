/*
 * Simulates particles on the CPU and writes them as quads into the draw list. Simulate moves and
 * ages the live particles, then walks the emission clock through the frame and hands each stretch
 * of a cycle to EmitOver, which turns rate and bursts into counts for Emit. Draw only reads the
 * result. Particles live in one vector in order of birth, and every random choice comes from one
 * stream, so adding, removing or reordering a Random01 call changes all that follow it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Transform.h"
#include "engine/render/StripBuilder.h"

namespace engine {

ZARNEL_REGISTER(ParticleSystem, "ParticleSystem") {
    b.Base<RendererComponent>()
        .Field("main", &ParticleSystem::main)
        .Field("emission", &ParticleSystem::emission)
        .Field("shape", &ParticleSystem::shape)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
        .Field("sprite", &ParticleSystem::sprite)
        .Field("randomSeed", &ParticleSystem::randomSeed);
}

namespace {
constexpr float kGravity = 9.81f;  // world units per second², downwards
}

// Seeds itself on the first draw. Later changes to randomSeed have no effect, and Stop and Play
// carry on with the same stream instead of restarting it.
float ParticleSystem::Random01() {
    if (!seeded_) {
        // splitmix64 of the seed, so neighbouring seeds give unrelated streams.
        std::uint64_t z = (randomSeed ? randomSeed : creationOrder()) + 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        // The low bit is forced on because an xorshift state of zero would stay zero for ever.
        rng_ = (z ^ (z >> 31)) | 1u;
        seeded_ = true;
    }
    // xorshift64*: small state, good enough for looks, and the same on every machine.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    const std::uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits are kept, as many as a float holds exactly. The largest result is 16777215 /
    // 16777216, so 1 is never returned, which the burst count relies on.
    return static_cast<float>(r >> 40) * (1.f / 16777216.f);
}

void ParticleSystem::OnEnable() {
    if (main.playOnAwake) Play();
}

void ParticleSystem::OnDisable() { Stop(true); }

// Resets the clock, the delay and the rate's remainder, but keeps particles still alive from an
// earlier run.
void ParticleSystem::Play() {
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    cycleTime_ = 0.f;
    rateCarry_ = 0.f;
    delayLeft_ = std::max(0.f, main.startDelay);
    // The clamp limits only the memory reserved ahead; the limit on live particles is
    // main.maxParticles, tested in EmitOne.
    particles_.reserve(static_cast<std::size_t>(std::clamp(main.maxParticles, 0, 100000)));
}

// Simulate goes on moving and ageing particles while playing_ is false, so without `clear` they
// live out their time.
void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    emitting_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() { particles_.clear(); }

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// At the limit the new particle is dropped and no live one makes way for it. The test comes before
// the random draws, so a dropped particle uses none.
void ParticleSystem::EmitOne() {
    if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
    glm::vec3 pos = shape.position;
    glm::vec3 dir = shape.direction;
    if (shape.enabled) {
        switch (shape.shapeType) {
            case ParticleShapeType::Box:
                // The draws are shifted to -0.5..0.5, which centres the box on `position`: a scale
                // of 4 reaches 2 units to each side.
                pos += shape.scale * glm::vec3(Random01() - 0.5f, Random01() - 0.5f, Random01() - 0.5f);
                break;
            case ParticleShapeType::Circle: {
                const float angle = Random01() * glm::two_pi<float>();
                // `inner` is the hole's share of the radius. With radius 2 and thickness 0.5 it is
                // 0.5, so a draw of 0 gives r = 1 and draws near 1 approach r = 2. Thickness 0
                // makes it 1 and puts every particle on the rim.
                const float inner = 1.f - std::clamp(shape.radiusThickness, 0.f, 1.f);
                // sqrt keeps the density even over the disc's area.
                const float r = shape.radius * std::sqrt(inner * inner + (1.f - inner * inner) * Random01());
                const glm::vec3 out(std::cos(angle), std::sin(angle), 0.f);
                pos += shape.scale * (out * r);
                dir = out;
                break;
            }
            case ParticleShapeType::Point:
                break;
        }
        if (shape.randomDirectionAmount > 0.f) {
            const float angle = Random01() * glm::two_pi<float>();
            const glm::vec3 random(std::cos(angle), std::sin(angle), 0.f);
            dir = dir + (random - dir) * std::clamp(shape.randomDirectionAmount, 0.f, 1.f);
        }
    }
    // The blend above can shorten the direction or cancel it, so it is brought to length 1 before
    // the speed is applied. A direction of almost no length becomes zero, and the particle starts
    // at rest.
    const float len = glm::length(dir);
    dir = len > 1e-6f ? dir / len : glm::vec3(0.f);
    glm::vec3 velocity = dir * main.startSpeed.Evaluate(Random01());
    // World particles are placed once, at birth, and do not follow the object afterwards; local
    // ones get the object's matrix in Draw. The velocity is only rotated, so the object's scale
    // does not change its speed.
    if (main.simulationSpace == SimulationSpace::World) {
        const glm::mat4 m = transform().localToWorldMatrix();
        pos = glm::vec3(m * glm::vec4(pos, 1.f));
        velocity = transform().rotation() * velocity;
    }
    Particle p;
    p.position = pos;
    p.velocity = velocity;
    p.color = main.startColor.Evaluate(Random01());
    p.size = main.startSize.Evaluate(Random01());
    // The lower bound keeps Draw's age / lifetime from dividing by zero.
    p.lifetime = std::max(1e-4f, main.startLifetime.Evaluate(Random01()));
    p.age = 0.f;
    particles_.push_back(p);
}

// `from` and `to` are seconds within one cycle; Simulate splits a frame that crosses the cycle's
// end. The rate is drawn once per call.
void ParticleSystem::EmitOver(float from, float to) {
    if (!emission.enabled || to <= from) return;
    rateCarry_ += std::max(0.f, emission.rateOverTime.Evaluate(Random01())) * (to - from);
    // Whole particles are emitted and the fraction is kept. At rate 10 over 0.25 s the sum is 2.5,
    // so 2 are born and 0.5 is carried; the next 0.25 s makes 3.
    const int n = static_cast<int>(rateCarry_);
    rateCarry_ -= static_cast<float>(n);
    Emit(n);
    for (const ParticleBurst& b : emission.bursts) {
        for (int c = 0; c < std::max(1, b.cycleCount); ++c) {
            // A burst at 1 s with 3 cycles and an interval of 0.5 fires at 1, 1.5 and 2. The span
            // includes its start but not its end, so a burst on the border of two frames fires
            // once.
            const float at = b.time + static_cast<float>(c) * std::max(b.repeatInterval, 1e-4f);
            if (at < from || at >= to) continue;
            if (b.probability < 1.f && Random01() >= b.probability) continue;
            const int lo = std::min(b.minCount, b.maxCount), hi = std::max(b.minCount, b.maxCount);
            // The + 1 makes the upper count reachable: for 2 to 4 the draw is scaled by 3 and cut
            // to 0, 1 or 2.
            Emit(lo + static_cast<int>(Random01() * static_cast<float>(hi - lo + 1)));
        }
    }
}

void ParticleSystem::Simulate(float seconds) {
    const float dt = std::max(0.f, seconds * main.simulationSpeed);
    if (dt <= 0.f) return;

    // Move and age what exists first, so particles born this frame start at
    // their birth point.
    // Compacts in place, keeping order, so overlapping particles never swap
    // places in the drawing from one frame to the next.
    const float fall = kGravity * main.gravityModifier * dt;
    // `kept` never runs ahead of `i`, so a survivor is written only over a slot that has already
    // been read.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y -= fall;
        p.position += p.velocity * dt;
        particles_[kept++] = p;
    }
    particles_.resize(kept);

    if (emitting_) {
        float left = dt;
        // The delay uses up only its part of the frame: with 0.25 s left to wait and a step of
        // 0.5, emission still gets 0.25.
        if (delayLeft_ > 0.f) {
            const float wait = std::min(delayLeft_, left);
            delayLeft_ -= wait;
            left -= wait;
        }
        // The lower bound guarantees that each full cycle uses up time; a duration of 0 would keep
        // a looping system in the loop below for ever.
        const float duration = std::max(main.duration, 0.05f);
        // A long step may cross several cycles. With duration 5, cycle time 4.75 and 0.5 s left,
        // it emits over 4.75 to 5, wraps, and then emits over 0 to 0.25.
        while (left > 0.f && emitting_) {
            const float remain = duration - cycleTime_;
            if (left < remain) {
                EmitOver(cycleTime_, cycleTime_ + left);
                cycleTime_ += left;
                break;
            }
            EmitOver(cycleTime_, duration);
            left -= remain;
            if (main.looping) {
                cycleTime_ = 0.f;
            } else {
                cycleTime_ = duration;
                emitting_ = false;
            }
        }
    }
    // During the start delay emitting_ is still true, so a system with no particles yet is not
    // taken for finished.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

void ParticleSystem::Draw(RenderContext& ctx) const {
    if (particles_.empty()) return;
    const Sprite& s = sprite ? *sprite : *Sprite::Builtin(SpriteShape::SoftDot);
    const Material& m = drawMaterial();
    const glm::vec4 tint = m.color().ToVec4();
    const glm::vec4 shapeVec = DrawList::ShapeOf(s);
    const bool local = main.simulationSpace == SimulationSpace::Local;
    const glm::mat4 model = local ? transform().localToWorldMatrix() : glm::mat4(1.f);
    const auto n = static_cast<int>(particles_.size());
    DrawList::Span span = ctx.list.Append(m, nullptr, stencilMode(), n * 4, n * 6);
    for (int i = 0; i < n; ++i) {
        const Particle& p = particles_[static_cast<std::size_t>(i)];
        // Simulate removes particles whose age reaches their lifetime, so t stays below 1: age 1
        // of lifetime 4 gives 0.25.
        const float t = p.age / p.lifetime;
        float size = p.size;
        if (sizeOverLifetime.enabled) size *= sizeOverLifetime.size.Evaluate(t);
        glm::vec4 c = p.color.ToVec4();
        if (colorOverLifetime.enabled) c *= colorOverLifetime.color.Evaluate(t).ToVec4();
        c *= tint;
        const glm::vec3 center = local ? glm::vec3(model * glm::vec4(p.position, 1.f)) : p.position;
        const float h = 0.5f * size;
        Vertex* v = span.vertices + i * 4;
        // The corners are offset after the centre is transformed, so the object's rotation and
        // scale move the particle but neither turn nor resize its square.
        v[0] = {center + glm::vec3(-h, -h, 0.f), {0.f, 0.f}, c, shapeVec, {1.f, 1.f}};
        v[1] = {center + glm::vec3(h, -h, 0.f), {1.f, 0.f}, c, shapeVec, {1.f, 1.f}};
        v[2] = {center + glm::vec3(h, h, 0.f), {1.f, 1.f}, c, shapeVec, {1.f, 1.f}};
        v[3] = {center + glm::vec3(-h, h, 0.f), {0.f, 1.f}, c, shapeVec, {1.f, 1.f}};
        // Each particle owns 4 vertices and 6 indices: particle 2 has vertices 8 to 11 and indices
        // 12 to 17 of the span.
        const std::uint32_t b = span.baseVertex + static_cast<std::uint32_t>(i * 4);
        QuadIndices(span.indices + static_cast<std::ptrdiff_t>(i) * 6, b, b + 1, b + 2, b + 3);
    }
}

}  // namespace engine
