#pragma once
// RendererComponent: the base of everything that draws in the world
// (sprites, masks, meshes, trails, lines, particles, text).
//
// Drawing order: lower `sortingOrder` first; then farther from the camera
// first (larger world z, the camera looking along +z); then creation order.
// Sprite masks draw before all other renderers into the stencil buffer;
// `maskInteraction` decides whether a renderer shows only inside them,
// only outside them, or ignores them.
//
// Materials: see Material.h. material() is this renderer's own instance
// (made on first call from its shared material), sharedMaterial() the asset
// it was given. Every frame the RenderSystem first calls PrepareFrame on
// every active renderer (trails sample, particles simulate, on game time),
// then Draw in sorted order. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/render/Material.h"
#include "engine/render/RenderContext.h"

namespace engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class RendererComponent : public Component {
    ZARNEL_COMPONENT(RendererComponent)
public:
    RendererComponent();
    ~RendererComponent() override;

    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    // Authored as "material": an asset path (shared) or an inline object (own).
    MaterialSlot materialSlot;

    // This renderer's own material instance, made on first call.
    Material& material() { return materialSlot.Instance(); }
    // The material drawing uses now (own instance, else shared, else default).
    const Material& drawMaterial() const { return materialSlot.Current(); }
    const std::shared_ptr<Material>& sharedMaterial() const { return materialSlot.shared; }
    // Draws with `shared` from now on (any own instance is dropped), so changes
    // to the shared material show here too.
    void SetSharedMaterial(std::shared_ptr<Material> shared);
    // Gives this renderer its own copy of `source`.
    void SetMaterial(const Material& source);
    bool HasOwnMaterial() const { return materialSlot.instance != nullptr; }

    StencilMode stencilMode() const;
    std::uint64_t creationOrder() const { return creationOrder_; }
    virtual bool IsMask() const { return false; }

    virtual void PrepareFrame(const RenderContext&) {}
    virtual void Draw(RenderContext& ctx) const = 0;

    // Every renderer that exists (active or not), in no particular order.
    static const std::vector<RendererComponent*>& All();

private:
    std::uint64_t creationOrder_;
    std::size_t index_;
};

}  // namespace engine

ZARNEL_ENUM(engine::SpriteMaskInteraction, {"None", engine::SpriteMaskInteraction::None},
            {"VisibleInsideMask", engine::SpriteMaskInteraction::VisibleInsideMask},
            {"VisibleOutsideMask", engine::SpriteMaskInteraction::VisibleOutsideMask});
