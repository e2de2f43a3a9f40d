#pragma once
// MeshBuilder: the mesh and collision outline of a level shape with rounded
// or curved sides, built from a list of corners (Corner.h).
//
// The outline runs through `Corners` in order and closes from the last back
// to the first. A stretch between two Bezier corners is a cubic Bezier curve
// sampled at ⌈smoothFactor × √L⌉ points, L being the length of its control
// polygon in x and y (so the density grows with the square root of the
// curve's size); every other stretch is straight. The sampled outline is
// triangulated by ear clipping (Triangulator.h) into a mesh whose vertices
// are the outline's points (uv = their own x, y) for the object's
// MeshFilter, and, when the object has a PolygonCollider2D, becomes the
// collider's path, so the ball collides with exactly the drawn shape.
//
// Built once, when the builder is created (Awake), so the collider never
// takes part in a physics step with its default square; nothing rebuilds it
// during play. Units: the object's local space, world units before scale.
//
// Hardened against authored mistakes: a stretch always contributes its
// first corner (a smoothFactor of 0 or a zero-length curve would otherwise
// drop the corner), at most kMaxSamplesPerStretch points per stretch, and a
// corner that is not a finite number leaves the shape empty with an error
// (no NaN reaches the renderer or Box2D).
//
// The fields the game does not read (autoBuild, show…, symmetry, snap,
// handleScale) belong to the outline editing tool and are only carried.
#include <glm/vec3.hpp>
#include <span>
#include <vector>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "game/objects/Corner.h"

class MeshBuilder final : public engine::Component {
    ZARNEL_COMPONENT(MeshBuilder)
public:
    static constexpr int kMaxSamplesPerStretch = 256;

    bool autoBuild = true;
    bool showOutline = true;
    bool showWireframe = false;
    bool showHandles = true;
    bool showAxes = true;
    bool showGrid = false;
    bool showSelection = true;
    float area = 0.f;  // square world units before scale, written by BuildMesh
    std::vector<Corner> Corners;
    bool verticalSymmetry = false;
    bool horizontalSymmetry = false;
    float symmertryDistance = 0.25f;
    float smoothFactor = 4.f;
    float snap = 0.f;
    float handleScale = 0.2f;

    void Awake() override;

    void BuildMesh();
    // The cubic Bezier curve from A (t = 0) to B (t = 1), pulled towards cpA
    // near its start and cpB near its end; t is clamped to [0, 1] (NaN reads 0).
    static glm::vec3 GetPointBezier(const glm::vec3& A, const glm::vec3& B, const glm::vec3& cpA, const glm::vec3& cpB,
                                    float t);
    // Editing operations (the outline tool's); each rebuilds.
    void ShiftMesh(const glm::vec3& shiftAmmount);
    void ResetCurves();

    // The sampled outline of `corners` (what BuildMesh triangulates).
    static std::vector<glm::vec3> SampleOutline(std::span<const Corner> corners, float smoothFactor);
    // Points a curved stretch from `from` to `to` is sampled at, always 1 to kMaxSamplesPerStretch.
    static int StretchSampleCount(const Corner& from, const Corner& to, float smoothFactor);
};
