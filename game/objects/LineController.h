#pragma once
// LineController: keeps the pattern of a line renderer (the aim guide)
// evenly tiled along its length: the material's "_tiling" is
// (d / w, 1, 0, 0), d the distance in x and y between the line's first and
// last positions and w its width multiplier (world units), so one cell of
// the pattern falls in each width of line and a dot stays round however
// long the line is.
//
// Before its first frame it takes the line renderer of its object and the
// game controller's aim material. The tiling is refreshed every frame after
// Update (LateUpdate), so it follows positions the movement set this frame.
// It changes only the renderer's own material instance. `scaleAim` off
// turns the component off: the pattern then keeps the material's own tiling.
// A line with fewer than two positions or no width keeps its last tiling
// (a division by a zero width would send infinity to the shader).
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/LineRenderer.h"

class LineController final : public engine::Component {
    ZARNEL_COMPONENT(LineController)
public:
    bool scaleInUpdate = true;  // carried for the editor; the game does not read it
    engine::Ref<engine::LineRenderer> lR;

    void Start() override;
    void LateUpdate() override;

    void UpdateMaterial();
    void ScaleMaterial();
};
