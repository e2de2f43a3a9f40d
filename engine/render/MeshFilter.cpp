/*
 * Registers MeshFilter and exposes its mesh as the field "mesh".
 */
#include "engine/render/MeshFilter.h"

namespace engine {

ZARNEL_REGISTER(MeshFilter, "MeshFilter") { b.Field("mesh", &MeshFilter::mesh); }

}  // namespace engine
