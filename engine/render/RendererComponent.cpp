/*
 * Keeps the session's list of live renderers and switches the material and mask settings they draw
 * with. Construction appends a renderer and records its slot; destruction uses that slot to leave
 * the list without a search.
 */
#include "engine/render/RendererComponent.h"

#include "engine/core/SessionState.h"

namespace engine {

ZARNEL_REGISTER(RendererComponent, "RendererComponent") {
    b.Field("sortingOrder", &RendererComponent::sortingOrder)
        .Field("maskInteraction", &RendererComponent::maskInteraction)
        .Field("material", &RendererComponent::materialSlot);
}

namespace {
struct LiveRenderers {
    std::vector<RendererComponent*> all;
    std::uint64_t nextOrder = 1;
};
LiveRenderers& Live() { return SessionState::Current().Get<LiveRenderers>(); }
std::vector<RendererComponent*>& AllRenderers() { return Live().all; }
}  // namespace

// The size is read before the push, so index_ is the slot this renderer is about to take.
RendererComponent::RendererComponent() : creationOrder_(Live().nextOrder++), index_(AllRenderers().size()) {
    AllRenderers().push_back(this);
}

RendererComponent::~RendererComponent() {
    auto& all = AllRenderers();
    // The last entry fills the gap: destroying A in A, B, C leaves C, B, and C's index_ becomes 0.
    all[index_] = all.back();
    all[index_]->index_ = index_;
    all.pop_back();
}

const std::vector<RendererComponent*>& RendererComponent::All() { return AllRenderers(); }

void RendererComponent::SetSharedMaterial(std::shared_ptr<Material> shared) {
    materialSlot.shared = std::move(shared);
    materialSlot.instance.reset();
}

void RendererComponent::SetMaterial(const Material& source) {
    // The copy is made before the old instance is released, so `source` may be this renderer's own
    // material.
    materialSlot.instance = std::make_unique<Material>(source);
}

StencilMode RendererComponent::stencilMode() const {
    switch (maskInteraction) {
        case SpriteMaskInteraction::VisibleInsideMask:
            return StencilMode::VisibleInside;
        case SpriteMaskInteraction::VisibleOutsideMask:
            return StencilMode::VisibleOutside;
        default:
            return StencilMode::None;
    }
}

}  // namespace engine
