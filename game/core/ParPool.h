#pragma once
// ParPool: one template object of the game controller's pool warm-up list
// and how many copies of it to make before the first level needs them.
// Authored on the game controller in its scene; the template is an object of
// that scene (usually an inactive child of the controller, so it survives
// scene loads with it).
#include <cstdint>

#include "engine/content/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Tolvane::Utils {

struct ParPool {
    ZARNEL_RECORD(ParPool)
public:
    engine::Ref<engine::GameObject> prefab;
    std::int32_t warmNumber = 0;  // copies made in advance
};

}  // namespace Tolvane::Utils
