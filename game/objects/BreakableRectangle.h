#pragma once
// BreakableRectangle: a rectangle that breaks when the ball touches it and is
// whole again at the ball's next death or in the middle of a reload. Its look
// is its sprite mask (what the mask reveals is level content); breaking turns
// the mask and the collider off.
//
// The component sets no tag: unless content tags the object, the ball
// bounces off it like any rectangle, and it is gone until the next reset.
// `spriteMask` and `col` left empty in content are taken from the same
// object before the first frame. Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteMask.h"

class BreakableRectangle final : public engine::Component {
    ZARNEL_COMPONENT(BreakableRectangle)
public:
    engine::Ref<engine::SpriteMask> spriteMask;
    engine::Ref<engine::Collider2D> col;

    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // Whole again: mask and collider back on.
    void ResetMask();
};
