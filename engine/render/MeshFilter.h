#pragma once
// MeshFilter: holds the mesh its object's MeshRenderer draws. The game sets
// `mesh` in code (rounded shapes build theirs at level start); content may
// name a mesh file. Copies of the object share the same mesh.
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshFilter final : public Component {
    ZARNEL_COMPONENT(MeshFilter)
public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
