/*
 * Fits a line's pattern to its length by writing a tiling value to its material. Start finds the
 * renderer and calls UpdateMaterial, which takes the aim material and enables or disables the
 * component; while enabled, LateUpdate recomputes the tiling.
 */
#include "game/objects/LineController.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/GameController.h"

ZARNEL_REGISTER(LineController, "LineController") { b.Field("scaleInUpdate", &LineController::scaleInUpdate); }

namespace {

// Without an aim material on the game controller the line keeps the one it
// was authored with.
void TakeAimMaterial(const GameController& controller, engine::LineRenderer& line) {
    if (controller.aimMat)
        line.SetSharedMaterial(controller.aimMat);
    else
        engine::Log::Warning("Warning: The Game Controller has no aim material; the aim line keeps its own.");
}

}  // namespace

void LineController::Start() {
    lR = GetComponent<engine::LineRenderer>();
    if (!lR) {
        engine::Log::Error("Error: No Line Renderer attached to the Line Controller of " + gameObject().name + ".");
        return;
    }
    UpdateMaterial();
}

void LineController::LateUpdate() { ScaleMaterial(); }

void LineController::UpdateMaterial() {
    engine::LineRenderer* line = lR.Get();
    if (!line) return;
    GameController* controller = GameController::Instance();
    if (!controller) return;
    // The material comes first, because the tiling written below must land on the material the
    // line will draw with.
    TakeAimMaterial(*controller, *line);
    SetEnabled(controller->scaleAim);
    if (controller->scaleAim) ScaleMaterial();
}

void LineController::ScaleMaterial() {
    engine::LineRenderer* line = lR.Get();
    if (!line || line->positionCount() < 2) return;
    const glm::vec3 first = line->GetPosition(0);
    const glm::vec3 last = line->GetPosition(line->positionCount() - 1);
    // Only the two ends count, so bends between them add no length. From (0, 0) to (3, 4) with
    // width 0.5, d is 5 and the pattern repeats 10 times.
    const float d = std::hypot(last.x - first.x, last.y - first.y);
    const float w = line->widthMultiplier;
    const float tiles = d / w;
    // Written as a negated test so that a NaN width is refused along with zero and negative ones;
    // the second test catches a quotient that overflowed or a NaN position.
    if (!(w > 0.f) || !std::isfinite(tiles)) return;
    line->material().SetVector("_tiling", {tiles, 1.f, 0.f, 0.f});
}
