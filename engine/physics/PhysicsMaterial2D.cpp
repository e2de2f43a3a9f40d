/*
 * Registers the material's two fields for loading and reads a material reference from JSON in one
 * of three forms: null, an asset path or an inline object.
 */
#include "engine/physics/PhysicsMaterial2D.h"

namespace engine {

ZARNEL_REGISTER(PhysicsMaterial2D, "PhysicsMaterial2D") {
    b.Field("friction", &PhysicsMaterial2D::friction).Field("bounciness", &PhysicsMaterial2D::bounciness);
}

void FieldCodec<std::shared_ptr<PhysicsMaterial2D>>::Read(std::shared_ptr<PhysicsMaterial2D>& out, const json& v,
                                                          LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    if (v.is_string()) {
        out = AssetCache::Load<PhysicsMaterial2D>(v.get<std::string>(), ctx);
        return;
    }
    if (v.is_object()) {
        auto material = std::make_shared<PhysicsMaterial2D>();
        ReadRecordFields(PhysicsMaterial2D::StaticType(), material.get(), v, ctx);
        out = std::move(material);
        return;
    }
    // Numbers, booleans and arrays end up here, and `out` keeps the material it had.
    WrongType(ctx, v, "a material asset path or an object {\"friction\": …, \"bounciness\": …}");
}

}  // namespace engine
