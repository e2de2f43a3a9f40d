#pragma once
// PlayerDeform: a placeholder the ball's objects may carry. It only checks
// that it was given a transform; its scale operations change nothing, since
// the ball's squash along its velocity is the movement's job
// (PlayerMovement::DeformSprite).
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"

class PlayerDeform final : public engine::Component {
    ZARNEL_COMPONENT(PlayerDeform)
public:
    engine::Ref<engine::Transform> transf;
    engine::Ref<engine::Rigidbody2D> body;

    void Start() override;
    // Deliberately no effect: see the top of the file.
    void SetScale() {}
    void UpdateScale() {}
};
