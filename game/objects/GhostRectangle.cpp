/*
 * Sets up the look of a colour-gated area once, at creation, by writing colour, scale, rotation
 * and offset to its material. Without a renderer it logs an error and writes nothing.
 */
#include "game/objects/GhostRectangle.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "game/objects/PlayerColorUtils.h"

ZARNEL_REGISTER(GhostRectangle, "GhostRectangle") {
    b.Field("rend", &GhostRectangle::rend)
        .Field("color", &GhostRectangle::color)
        .Field("rotation", &GhostRectangle::rotation)
        .Field("offset", &GhostRectangle::offset);
}

void GhostRectangle::Awake() {
    if (!rend) {
        engine::Log::Error("Error: Rectangle needs a sprite renderer attached.");
        return;
    }
    engine::Material& material = rend->material();
    material.SetColor(PlayerColorUtils::GetColor(color));
    // World scale includes the parents' scaling, so the pattern matches the size actually drawn;
    // later scale changes are not picked up.
    const glm::vec3 scale = transform().lossyScale();
    material.SetVector("_scale", {scale.x, scale.y, scale.z, 0.f});
    material.SetFloat("_rotation", rotation);
    material.SetVector("_Offset", {offset.x, offset.y, 0.f, 0.f});
}
