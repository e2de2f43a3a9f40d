#pragma once
// PlayerDynMovement: the ball's movement with a move budget of its own. It
// differs from PlayerMovement in one point only: at creation the budget comes
// from its own maxMoves, not from the settings (which still decide everything
// else). A negative budget is unlimited.
#include <cstdint>

#include "game/player/PlayerMovement.h"

class PlayerDynMovement final : public PlayerMovement {
    ZARNEL_COMPONENT(PlayerDynMovement)
public:
    std::int32_t maxMoves = -1;

protected:
    std::int32_t MovesAtCreation() const override { return maxMoves; }
};
