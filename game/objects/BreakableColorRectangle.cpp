/*
 * Breaks and restores a coloured rectangle by switching its renderer and collider together. Awake
 * fills empty references, sets up the material and subscribes ResetMask to two level events; a
 * contact with the player breaks it, and SetWhole undoes that. The object itself is not
 * deactivated by breaking, so it can still run the routine that restores it.
 */
#include "game/objects/BreakableColorRectangle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision2D.h"
#include "game/level/LevelController.h"
#include "game/objects/PlayerColorUtils.h"

ZARNEL_REGISTER(BreakableColorRectangle, "BreakableColorRectangle") {
    b.Field("col", &BreakableColorRectangle::col)
        .Field("objectRenderer", &BreakableColorRectangle::objectRenderer)
        .Field("objectColor", &BreakableColorRectangle::objectColor)
        .Field("offset", &BreakableColorRectangle::offset);
}

void BreakableColorRectangle::Awake() {
    if (!objectRenderer) objectRenderer = GetComponent<engine::SpriteRenderer>();
    if (!col) col = GetComponent<engine::Collider2D>();
    // A missing renderer or collider is logged and set-up goes on; later code tests each reference
    // before using it.
    if (objectRenderer) {
        engine::Material& material = objectRenderer->material();
        material.SetColor(PlayerColorUtils::GetColor(objectColor));
        // Read once, so a later change of scale does not reach the pattern. A local scale of (2,
        // 1) under an unrotated parent scaled by 3 gives 6 and 3.
        const glm::vec3 scale = transform().lossyScale();
        material.SetVector("_scale", {scale.x, scale.y, scale.z, 0.f});
        material.SetVector("_Offset", {offset.x, offset.y, 0.f, 0.f});
    } else {
        engine::Log::Error("Error: Breakable Color Rectangle needs a sprite renderer attached.");
    }
    if (!col) engine::Log::Error("Error: Breakable Color Rectangle needs a collider attached.");
    if (LevelController* level = LevelController::Instance()) {
        level->middleReload.AddListener([this] { ResetMask(); }, Id());
        level->playerDied.AddListener([this] { ResetMask(); }, Id());
    } else {
        engine::Log::Warning("Warning: Breakable Color Rectangle found no Level Controller, it will not reset.");
    }
}

void BreakableColorRectangle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    const engine::GameObject* other = collision.gameObject();
    if (!other || !other->CompareTag("Player")) return;
    // Whatever the ball's colour: a matching ball bounces off, any other dies.
    if (col) col->SetEnabled(false);
    if (objectRenderer) objectRenderer->SetEnabled(false);
}

// Only writes the enabled flags, so running it twice in a row, as a reset does, changes nothing
// more.
void BreakableColorRectangle::SetWhole() {
    if (objectRenderer) objectRenderer->SetEnabled(true);
    if (col) col->SetEnabled(true);
}

void BreakableColorRectangle::ResetMask() {
    SetWhole();
    // A hidden level object has nothing to show again next frame (and could
    // run no routine).
    if (gameObject().activeInHierarchy()) StartRoutine(WholeAgainNextFrame());
}

engine::Routine BreakableColorRectangle::WholeAgainNextFrame() {
    // By the next frame the contact that caused the death has been handled, so this second restore
    // wins over a late break.
    co_await engine::NextFrame();
    SetWhole();
}
