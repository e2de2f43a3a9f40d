#pragma once
// BreakableColorRectangle: a coloured breakable. A ball of objectColor
// bounces off it and any other ball dies on it (the ball's contact rules,
// from the "BreakColor" tag its object carries in content); either way the
// rectangle breaks at the touch, hiding its renderer and turning its collider
// off, until the ball's next death or the middle of a reload.
//
// Its look is a dotted pattern drawn by its material from "_scale" (the
// object's world scale) and "_Offset" (pattern shift), both world units, in
// the palette colour of objectColor. `col` and `objectRenderer` left empty
// in content are taken from the same object when it is created.
// Main thread only.
#include <glm/vec2.hpp>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameTypes.h"

class BreakableColorRectangle final : public engine::Component {
    ZARNEL_COMPONENT(BreakableColorRectangle)
public:
    engine::Ref<engine::Collider2D> col;
    engine::Ref<engine::SpriteRenderer> objectRenderer;
    PlayerColor objectColor = PlayerColor::WHITE;  // the colour that bounces off it
    glm::vec2 offset{0.f, 0.f};                    // world units

    void Awake() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    // Whole again now, and once more a frame later: the ball's death on
    // this very rectangle may reset it before its own contact breaks it.
    void ResetMask();

private:
    void SetWhole();
    engine::Routine WholeAgainNextFrame();
};
