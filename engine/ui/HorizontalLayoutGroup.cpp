/*
 * Registers the row component; its base classes register the inherited fields.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

ZARNEL_REGISTER(HorizontalLayoutGroup, "HorizontalLayoutGroup") { b.Base<HorizontalOrVerticalLayoutGroup>(); }

}  // namespace engine
