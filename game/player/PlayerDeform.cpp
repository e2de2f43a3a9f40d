/*
 * Logs an error at Start when transf is unset; an unset body goes unreported.
 */
#include "game/player/PlayerDeform.h"

#include "engine/core/Log.h"

ZARNEL_REGISTER(PlayerDeform, "PlayerDeform") {
    b.Field("transf", &PlayerDeform::transf).Field("body", &PlayerDeform::body);
}

void PlayerDeform::Start() {
    if (!transf) engine::Log::Error("Error: Deform has no transform to deform.");
}
