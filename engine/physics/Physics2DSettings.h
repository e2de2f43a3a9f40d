#pragma once
// Physics2DSettings: a scene's own physics settings. While it is enabled the
// world uses its gravity; when it goes (with its scene) gravity is back to
// none. One per scene.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"

namespace engine {

class Physics2DSettings final : public Component {
    ZARNEL_COMPONENT(Physics2DSettings)
public:
    glm::vec2 gravity{0.f, 0.f};  // world units / s²

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
