#pragma once
// MenuEaterEgg: the menu's hidden gag. SpawnParticles (bound to a control of
// the menu) bursts a copy of `burst` — an object carrying an
// ExplosionEffect — at this element's place on screen, 5 world units
// further from the camera, plays the "bounce" sound and removes the copy
// 3 s (game time) later. Without a main camera or a burst template it logs
// one error and does nothing. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class MenuEaterEgg final : public engine::Component {
    ZARNEL_COMPONENT(MenuEaterEgg)
public:
    // How far beyond the screen point the burst sits, world units along depth.
    static constexpr float kDepth = 5.f;
    // How long a copy lives, seconds of game time.
    static constexpr float kLifetime = 3.f;

    engine::Ref<engine::GameObject> burst;

    void SpawnParticles();
};
