#pragma once
// WinBanner: the short "level cleared" banner of the HUD — the level's
// title and a cleared mark — that the level's onWin shows. It comes in
// (fade and a small settle, on real time) and stays until the scene goes,
// which is when the next level has loaded. It is never a pointer target:
// its group lets hits through, so a tap during the end reaches whatever
// lies below. Seconds of real time. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasGroup.h"

class WinBanner final : public engine::Component {
    ZARNEL_COMPONENT(WinBanner)
public:
    engine::Ref<engine::CanvasGroup> group;
    float showTime = 0.3f;

    void Start() override;
    void Show();
    bool shown() const { return shown_; }

private:
    bool shown_ = false;
};
