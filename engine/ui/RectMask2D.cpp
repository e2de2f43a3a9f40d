/*
 * Registers the clipping component under its name, with no serialized fields.
 */
#include "engine/ui/RectMask2D.h"

namespace engine {

ZARNEL_REGISTER(RectMask2D, "RectMask2D") {}

}  // namespace engine
