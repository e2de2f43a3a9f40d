/*
 * Registers the column layout with HorizontalOrVerticalLayoutGroup as its base.
 */
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

ZARNEL_REGISTER(VerticalLayoutGroup, "VerticalLayoutGroup") { b.Base<HorizontalOrVerticalLayoutGroup>(); }

}  // namespace engine
