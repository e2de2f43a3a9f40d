#pragma once
// UiBehaviour: the base of the UI's components (graphics, controls, groups,
// layout). It keeps the RectTransforms' caches of "which UI components does
// this object have" honest: creating or destroying any UI component bumps
// one process-wide epoch, and a cache older than the epoch is rebuilt.
#include <cstdint>

#include "engine/core/Component.h"

namespace engine {

class RectTransform;

// Bumped whenever a UI component (or a canvas) is created or destroyed.
std::uint64_t UiEpoch();
void BumpUiEpoch();

class UiBehaviour : public Component {
public:
    UiBehaviour();
    ~UiBehaviour() override;

    // The RectTransform of this object; nullptr when it has none.
    RectTransform* rectTransform() const;
};

}  // namespace engine
