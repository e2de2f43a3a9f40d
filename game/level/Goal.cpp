/*
 * Registers Goal with its Circle base's fields alone, so winCondition is not authored.
 */
#include "game/level/Goal.h"

ZARNEL_REGISTER(Goal, "Goal") { b.Base<Circle>(); }
