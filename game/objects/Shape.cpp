/*
 * Mixes a colour from a source, a brightness and an alpha, each picked by its own flag, and writes
 * it to the renderer's material. Nothing is cached, so a changed field shows only after another
 * UpdateColor.
 */
#include "game/objects/Shape.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RendererComponent.h"
#include "game/core/BackgroundInfo.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelController.h"

// Concrete shapes take these fields over with Base<Shape>().
ZARNEL_REGISTER(Shape, "Shape") {
    b.Field("overrideColor", &Shape::overrideColor)
        .Field("overrideAlpha", &Shape::overrideAlpha)
        .Field("newColor", &Shape::newColor)
        .Field("overrideBrightness", &Shape::overrideBrightness)
        .Field("newBrightness", &Shape::newBrightness);
}

engine::Color Shape::GetColor() const {
    LevelController* level = LevelController::Instance();
    // Checked before the overrides, so even a shape with its own colour comes out white here.
    if (!level || !level->backgroundInfo()) {
        engine::Log::Error("Level controler has no backgorund info.");
        return engine::Color::White();
    }
    const engine::Color source = overrideColor ? newColor : level->backgroundInfo()->effectColor;
    float brightness = newBrightness;
    // Independent of overrideColor: newColor is still dimmed by the level's brightness unless this
    // flag is set too.
    if (!overrideBrightness) {
        brightness =
            level->levelSettings ? level->levelSettings->colorBrightness : LevelBasicSettings{}.colorBrightness;
    }
    float alpha = source.a;
    if (!overrideAlpha) {
        auto* rend = GetComponent<engine::RendererComponent>();
        alpha = rend ? rend->drawMaterial().color().a : 1.f;
    }
    // Brightness leaves alpha alone: (0.8, 0.4, 0.2, 0.5) at 0.5 gives (0.4, 0.2, 0.1, 0.5).
    return {source.r * brightness, source.g * brightness, source.b * brightness, alpha};
}

void Shape::UpdateColor() {
    if (auto* rend = GetComponent<engine::RendererComponent>()) rend->material().SetColor(GetColor());
}
