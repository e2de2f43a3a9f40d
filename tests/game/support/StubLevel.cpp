/*
 * Registers StubLevel as a component with LevelController as its base.
 */
#include "tests/game/support/StubLevel.h"

ZARNEL_REGISTER(StubLevel, "StubLevel") { b.Base<LevelController>(); }
