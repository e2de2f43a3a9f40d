#pragma once
// AnimatorSystem: plugs animators into the frame loop (step 7, after tweens,
// before LateUpdate). Normal animators advance by Time::deltaTime(), the
// UnscaledTime ones by Time::unscaledDeltaTime().
//
// The app, and every test or tool that runs frames with animators, installs
// it once after setting up the Engine (idempotent):
//   engine::AnimatorSystem::Install();
// Animators register themselves while enabled; the list holds weak handles,
// so a destroyed animator simply drops out.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace engine {

class Animator;

class AnimatorSystem final : public FrameSystem {
public:
    static AnimatorSystem& Get();
    static void Install();
    static void Uninstall();
    static bool Installed();

    void AdvanceAnimators() override;

    // Animator's OnEnable/OnDisable.
    void Add(Animator& animator);
    void Remove(Animator& animator);

private:
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<Animator>> pass_;  // this frame's copy: an event may enable or disable animators
    bool installed_ = false;
};

}  // namespace engine
