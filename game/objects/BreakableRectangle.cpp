/*
 * Breaks a rectangle on contact with the player and restores it on level events by toggling its
 * mask and collider. Start must run first, as it fills empty references and adds the listeners.
 */
#include "game/objects/BreakableRectangle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collision2D.h"
#include "game/level/LevelController.h"

ZARNEL_REGISTER(BreakableRectangle, "BreakableRectangle") {
    b.Field("spriteMask", &BreakableRectangle::spriteMask).Field("col", &BreakableRectangle::col);
}

void BreakableRectangle::Start() {
    // A missing mask goes unreported: the collider still breaks and resets without it.
    if (!spriteMask) spriteMask = GetComponent<engine::SpriteMask>();
    if (!col) col = GetComponent<engine::Collider2D>();
    if (!col) engine::Log::Error("Error: Breakable Rectangle needs a collider attached.");
    if (LevelController* level = LevelController::Instance()) {
        level->middleReload.AddListener([this] { ResetMask(); }, Id());
        level->playerDied.AddListener([this] { ResetMask(); }, Id());
    } else {
        engine::Log::Warning("Warning: Breakable Rectangle found no Level Controller, it will not reset.");
    }
}

void BreakableRectangle::OnCollisionEnter2D(const engine::Collision2D& collision) {
    const engine::GameObject* other = collision.gameObject();
    // Contacts with no object, or with one not tagged as the player, leave the rectangle whole.
    if (!other || !other->CompareTag("Player")) return;
    if (col) col->SetEnabled(false);
    if (spriteMask) spriteMask->SetEnabled(false);
}

void BreakableRectangle::ResetMask() {
    if (spriteMask) spriteMask->SetEnabled(true);
    if (col) col->SetEnabled(true);
}
