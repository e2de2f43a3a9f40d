#pragma once
// PlayerColorController: the ball's palette colour, shown on its inner disc
// and its trail. Colour changers set it (PlayerCollisions); it returns to
// startColor at every death and in the middle of every reload, so each
// attempt starts in the start colour. A ball without this component has no
// colour at all (see PlayerCollisions).
//
// Main thread only.
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/GameTypes.h"

class PlayerCircle;

class PlayerColorController final : public engine::Component {
    ZARNEL_COMPONENT(PlayerColorController)
public:
    engine::Ref<PlayerCircle> player;
    engine::Ref<engine::SpriteRenderer> innerSprite;
    PlayerColor startColor = PlayerColor::WHITE;
    PlayerColor currentColor = PlayerColor::WHITE;  // startColor from the first frame

    void Awake() override;
    void Start() override;

    void SetCurrentColor(PlayerColor color);
    PlayerColor GetCurrentColor() const { return currentColor; }
    void ResetColor();

private:
    engine::Gradient trailGradient_;  // the trail's last colours, kept for their key lists
};
