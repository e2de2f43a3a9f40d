#pragma once
// TweenSystem: plugs the tween library into the frame loop (step 6, after
// routines resume): game-time tweens advance by Time::deltaTime(), real-time
// ones by Time::unscaledDeltaTime().
//
// The app, and every test or tool that runs frames with tweens, installs it
// once after setting up the Engine:
//   engine::TweenSystem::Install();   // idempotent
// Tests that call Tweens::Update themselves leave it out.
#include "engine/core/Engine.h"

namespace engine {

class TweenSystem final : public FrameSystem {
public:
    static TweenSystem& Get();
    // Adds Instance() to Engine::Get() (once) / removes it.
    static void Install();
    static void Uninstall();

    void AdvanceTweens() override;
};

}  // namespace engine
