#pragma once
// BackgroundManager: the animated procedural background behind the play
// field and the particles that drift over it.
//
// Four shader parameters shape the picture: "_effectColor" (tint),
// "_effectSpeed" (animation rate), "_effectSize" (pattern scale) and
// "_effectSeed" (which pattern). Two shared material assets carry the
// shader, a high-definition one and a default one; both always receive the
// same values, so switching between them (the settings screen) shows the
// same picture. When a level starts it asks UpdateBackground to glide to its
// BackgroundInfo: the colour over the level's colorUpdateTime, speed, size
// and seed over a time proportional to their change. The targets are
// stored in the settings store as the tweens begin, so the next launch
// opens with the background the player last saw.
//
// The shader's motion is the running integral of the speed, kept here and
// handed to both materials as "_effectPhase" every frame: a speed that
// glides then changes how fast the pattern moves, never where it stands
// (game time × speed would fling the pattern across the screen whenever the
// speed changes late in a session).
//
// The picture is a UI image (`background`) on a canvas that the scene's
// camera draws behind the play field (Camera mode, a sort order below the
// level's renderers); the image must not be a pointer target, or every
// touch would land "over the UI" and no fling would start.
//
// One for the whole run, reachable through `instance`: the first one
// created keeps the job and marks its hierarchy to survive scene loads; a
// later copy destroys its own object. After every scene load it gives its
// canvas the new scene's main camera and takes the level's BackgroundInfo
// as its default.
//
// Units: times are seconds of game time; the update rates are seconds per
// unit of change. Main thread only.
#include <memory>
#include <string_view>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SessionState.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/atmosphere/ParticleManager.h"
#include "game/core/BackgroundInfo.h"
#include "game/level/LevelHooks.h"

class BackgroundManager final : public engine::Component, public LevelBackgroundHook {
    ZARNEL_COMPONENT(BackgroundManager)
public:
    // The one live manager; null until one is created, and again once its
    // object is gone.
    static inline engine::SessionRef<BackgroundManager> instance;

    static constexpr std::string_view EffectNameColor = "_effectColor";
    static constexpr std::string_view EffectNameSpeed = "_effectSpeed";
    static constexpr std::string_view EffectNameSize = "_effectSize";
    static constexpr std::string_view EffectNameSeed = "_effectSeed";
    // Written by this manager every frame, not stored: see the top of the file.
    static constexpr std::string_view EffectNamePhase = "_effectPhase";
    // The phase wraps here: over one period every drift of the shaders moves
    // a whole number of their 64-cell lattice periods (background*.vert), so
    // the wrap never shows.
    static constexpr float kPhasePeriod = 320.f;

    // The full-screen image that shows the background.
    engine::Ref<engine::Image> background;
    std::shared_ptr<engine::Material> highDefMat;
    std::shared_ptr<engine::Material> defaultMat;
    engine::Ref<ParticleManager> particleMan;
    // The values used when nothing is stored: the game controller's default
    // at start-up, then each loaded level's own.
    std::shared_ptr<BackgroundInfo> defaultBG;
    // The settings screen's stored choice, read at start-up: true when the
    // high-definition material is in use.
    bool usingDefaultBG = false;
    engine::Ease easeMode = engine::Ease::OutQuad;  // speed, size and seed tweens
    float speedUpdateSpeed = 1.f;                   // seconds per unit of change
    float sizeUpdateSpeed = 1.f;
    float seedUpdateSpeed = 1.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Glides to a level's values: colour over `colorUpdateTime` seconds,
    // then seed, size and speed, then the particles. The level flow calls it
    // through LevelBackgroundHook (or BackgroundManager::instance).
    void UpdateBackground(const BackgroundInfo& newBG, float colorUpdateTime) override;
    void UpdateColor(const engine::Color& newColor, float time);
    // A value of 0 or less (or not a number) is ignored: no kill, no tween,
    // no store.
    void UpdateSpeed(float newSpeed);
    void UpdateSize(float newSize);
    void UpdateSeed(float newSeed);
    void UpdateParticles(const BackgroundInfo& bgPart);
    // Shows the high-definition material (true) or the default one. The
    // stored choice is the settings screen's business.
    void UpdateMaterial(bool useHighDef);
    // Sets both materials and the particles from the settings store (or
    // defaultBG) at once, without tweens.
    void loadBackground();
    // Stores the values the high-definition material shows now.
    void SaveBackground();

    // The running animation phase (shader units).
    float phase() const { return phase_; }

private:
    void OnLevelFinishedLoading(const engine::SceneInfo& scene);
    // One of speed, size and seed: kill, tween both materials, store.
    void UpdateFloat(std::string_view param, float newValue, float rate, std::string_view tweenId,
                     std::string_view key);
    void SetBoth(std::string_view param, float value);
    void SetBoth(std::string_view param, const engine::Color& value);
    // The defaults to read with: defaultBG, or a new BackgroundInfo's.
    const BackgroundInfo& Defaults() const;
    // The nearest canvas on this object or its parents, else the image's.
    engine::Canvas* BackgroundCanvas() const;
    static bool SaveAndLoad();

    engine::Color LoadBackgroundColor() const;
    float LoadBackgroundSpeed() const;
    float LoadBackgroundSize() const;
    float LoadBackgroundSeed() const;
    void LoadBackgroundParticles();
    static void SaveBackgroundColor(const engine::Color& c);
    static void SaveBackgroundSpeed(float speed);
    static void SaveBackgroundSize(float size);
    static void SaveBackgroundSeed(float seed);
    void SaveParticles();

    float phase_ = 0.f;
};
