/*
 * Registers the warm-up record's two fields under the names authored content uses.
 */
#include "game/core/ParPool.h"

ZARNEL_REGISTER(Tolvane::Utils::ParPool, "ParPool") {
    b.Field("prefab", &Tolvane::Utils::ParPool::prefab).Field("warmNumber", &Tolvane::Utils::ParPool::warmNumber);
}
