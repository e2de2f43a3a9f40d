/*
 * Registers maxMoves on top of the fields inherited from PlayerMovement.
 */
#include "game/player/PlayerDynMovement.h"

ZARNEL_REGISTER(PlayerDynMovement, "PlayerDynMovement") {
    b.Base<PlayerMovement>().Field("maxMoves", &PlayerDynMovement::maxMoves);
}
