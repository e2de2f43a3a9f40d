#pragma once
// ParticleManager: the few particle systems that drift over the background.
// Their start colours, start speeds and emission rates follow the level's
// BackgroundInfo, are stored in the settings store and come back at the next
// launch; which of the three each system follows is its ParticleInfo's
// switches. Values change at once, never tweened: particles on screen keep
// their looks and new ones take the new values.
//
// One for the whole game, reachable through `instance`: the first one
// created keeps the job; a later copy destroys its own object. The
// background manager drives it (BackgroundManager::particleMan); it sits in
// the background's hierarchy and survives scene loads with it.
//
// Each system's emission shape is stretched over the visible screen before
// this component's first frame (the main camera's view, in world units).
// The ends of each range are set; the range's authored mode is kept.
//
// Units: colours linear RGBA; speeds world units per second; emission
// particles per second. Settings keys are each entry's prefix + "Min"/"Max".
// Main thread only.
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "game/atmosphere/ParticleInfo.h"
#include "game/core/BackgroundInfo.h"

class ParticleManager final : public engine::Component {
    ZARNEL_COMPONENT(ParticleManager)
public:
    // The one live particle component; null until one is created, and again
    // once its object is gone.
    static inline engine::SessionRef<ParticleManager> instance;

    std::vector<ParticleInfo> backgroundParticles;
    // Alpha of the tinted end and of the white end of the colour range.
    float defaultMinOpacity = 80.f / 255.f;
    float defaultMaxOpacity = 220.f / 255.f;

    void Awake() override;
    void Start() override;

    // Each sets the following systems from `newBG`, then stores them.
    void updateColor(const BackgroundInfo& newBG);
    void updateSpeed(const BackgroundInfo& newBG);
    void updateEmissionRate(const BackgroundInfo& newBG);

    void SaveColor();
    void SaveSpeed();
    void SaveEmissionRate();

    // Stored values, else defaults from `defaultBG`; the colour defaults are
    // white and the tint whatever `defaultBG.overrideParticles` says.
    void LoadColor(const BackgroundInfo& defaultBG);
    void LoadSpeed(const BackgroundInfo& defaultBG);
    void LoadEmissionRate(const BackgroundInfo& defaultBG);

    // Every entry's emission shape, whatever its switches, to the main
    // camera's visible rectangle.
    void ResizeParticleSystems();

private:
    // The entries' tinted range: white at defaultMaxOpacity to the tint at
    // defaultMinOpacity (the white end is the more opaque one).
    engine::Color WhiteEnd() const;
    engine::Color TintEnd(const engine::Color& tint) const;
};
