#pragma once
// UiSystem: the UI's frame system.
//
// In step 6 of the frame (AdvanceTweens: after Update and routines, inside
// the frame, so a click handler's routines and tweens start like any other
// frame code) it lays out every canvas, turns this frame's touches into
// pointer events (PointerDispatcher.h), re-evaluates every Selectable's
// visual state (canvas groups may have changed), and advances the graphics'
// colour fades on game or real time. Canvases draw themselves in step 8
// (Canvas.h).
//
// Canvases install it when enabled (idempotent, like AnimatorSystem);
// everything else of the UI works without it (layout, hit tests, events
// called directly), so headless tests may drive it by hand.
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerDispatcher.h"

namespace engine {

class Graphic;
class Selectable;

class UiSystem final : public FrameSystem {
public:
    static UiSystem& Get();
    static void Install();
    static void Uninstall();
    static bool Installed();

    void AdvanceTweens() override;

    // Every canvas's layout (also done before each canvas draws).
    static void LayoutAll();
    PointerDispatcher& pointers() { return pointers_; }

    // Graphic::CrossFade* registers its fade here.
    void AddFading(Graphic& graphic);
    // Selectables register while enabled.
    void AddSelectable(Selectable& selectable);
    void RemoveSelectable(Selectable& selectable);
    // Calls Refresh on every enabled Selectable.
    void RefreshSelectables();
    // Advances every fade by this frame's game and real seconds.
    void AdvanceFades(float scaledSeconds, float realSeconds);

private:
    PointerDispatcher pointers_;
    std::vector<Ref<Graphic>> fading_, fadingPass_;
    std::vector<Selectable*> selectables_;
    bool installed_ = false;
};

}  // namespace engine
