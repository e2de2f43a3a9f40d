/*
 * Turns the corner list into a sampled outline, then into a triangle mesh, an area and a collider
 * path. SampleOutline walks the corners and asks StretchSampleCount and GetPointBezier for the
 * points of curved stretches. BuildMesh checks and triangulates the result, then hands it to the
 * sibling components. The editing operations change the corners and run the same build again, so
 * mesh and collider stay in step.
 */
#include "game/objects/MeshBuilder.h"

#include <cmath>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/objects/Triangulator.h"

ZARNEL_REGISTER(MeshBuilder, "MeshBuilder") {
    b.Field("autoBuild", &MeshBuilder::autoBuild)
        .Field("showOutline", &MeshBuilder::showOutline)
        .Field("showWireframe", &MeshBuilder::showWireframe)
        .Field("showHandles", &MeshBuilder::showHandles)
        .Field("showAxes", &MeshBuilder::showAxes)
        .Field("showGrid", &MeshBuilder::showGrid)
        .Field("showSelection", &MeshBuilder::showSelection)
        .Field("area", &MeshBuilder::area)
        .Field("Corners", &MeshBuilder::Corners)
        .Field("verticalSymmetry", &MeshBuilder::verticalSymmetry)
        .Field("horizontalSymmetry", &MeshBuilder::horizontalSymmetry)
        .Field("symmertryDistance", &MeshBuilder::symmertryDistance)
        .Field("smoothFactor", &MeshBuilder::smoothFactor)
        .Field("snap", &MeshBuilder::snap)
        .Field("handleScale", &MeshBuilder::handleScale);
}

namespace {

// Depth is left out because the outline is flattened to x and y before it is triangulated.
float DistanceXY(const glm::vec3& a, const glm::vec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void MeshBuilder::Awake() { BuildMesh(); }

// Repeated interpolation: three points on the control polygon's sides, two between those, then
// one. With A (0,0), cpA (0,1), cpB (1,1), B (1,0) and t 0.5, the first round gives (0,0.5),
// (0.5,1), (1,0.5), the second (0.25,0.75), (0.75,0.75), and the result is (0.5,0.75).
glm::vec3 MeshBuilder::GetPointBezier(const glm::vec3& A, const glm::vec3& B, const glm::vec3& cpA,
                                      const glm::vec3& cpB, float t) {
    t = t > 0.f ? (t < 1.f ? t : 1.f) : 0.f;
    const glm::vec3 p1 = glm::mix(A, cpA, t);
    const glm::vec3 p2 = glm::mix(cpA, cpB, t);
    const glm::vec3 p3 = glm::mix(cpB, B, t);
    const glm::vec3 q1 = glm::mix(p1, p2, t);
    const glm::vec3 q2 = glm::mix(p2, p3, t);
    return glm::mix(q1, q2, t);
}

// A control polygon 4 units long with a smoothFactor of 4 gives 4 × 2 = 8 points; one 16 units
// long gives 16.
int MeshBuilder::StretchSampleCount(const Corner& from, const Corner& to, float smoothFactor) {
    const float length = DistanceXY(from.position, from.controlPoint1) +
                         DistanceXY(from.controlPoint1, to.controlPoint0) + DistanceXY(to.controlPoint0, to.position);
    const float count = std::ceil(smoothFactor * std::sqrt(length));
    // NaN, 0 and negative counts fall to 1: the stretch still starts at its corner.
    if (!(count >= 1.f)) return 1;
    // Capped while still a float, because converting an infinite or too large value to int is
    // undefined.
    if (count >= static_cast<float>(kMaxSamplesPerStretch)) return kMaxSamplesPerStretch;
    return static_cast<int>(count);
}

std::vector<glm::vec3> MeshBuilder::SampleOutline(std::span<const Corner> corners, float smoothFactor) {
    std::vector<glm::vec3> points;
    const std::size_t n = corners.size();
    points.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Corner& c = corners[i];
        // The last corner pairs with the first, which closes the outline.
        const Corner& next = corners[i + 1 < n ? i + 1 : 0];
        if (!(c.isBezier && next.isBezier)) {
            points.push_back(c.position);
            continue;
        }
        // The stretch's end is the next corner's own first point, so it is not appended here.
        const int count = StretchSampleCount(c, next, smoothFactor);
        // t stops short of 1: a count of 4 samples 0, 0.25, 0.5 and 0.75. Appending t = 1 as well
        // would put the next corner in the outline twice.
        for (int k = 0; k < count; ++k)
            points.push_back(GetPointBezier(c.position, next.position, c.controlPoint1, next.controlPoint0,
                                            static_cast<float>(k) / static_cast<float>(count)));
    }
    return points;
}

void MeshBuilder::BuildMesh() {
    std::vector<glm::vec3> points = SampleOutline(Corners, smoothFactor);
    // The sampled points are tested, not the corners, so a bad control point counts only where a
    // curve uses it. One bad point empties the list and the build goes on, replacing any earlier
    // mesh and collider path with empty ones.
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (Finite(points[i])) continue;
        engine::Log::Error("Error: The outline of " + gameObject().name +
                           " has a point that is not a finite number; the shape is left empty.");
        points.clear();
        break;
    }

    std::vector<glm::vec2> outline;
    outline.reserve(points.size());
    for (const glm::vec3& p : points) outline.emplace_back(p.x, p.y);

    // Triangles index into `outline`, which matches `points` entry for entry, so the same indices
    // serve the mesh vertices.
    const Tolvane::Utils::Triangulation tri = Tolvane::Utils::Triangulator::Triangulate(outline);
    if (!tri.simple)
        engine::Log::Warning("Warning: The outline of " + gameObject().name +
                             " crosses itself; its mesh cannot follow it exactly.");
    else if (!points.empty() && tri.triangles.empty())
        engine::Log::Warning("Warning: The outline of " + gameObject().name + " has no area; nothing is drawn.");

    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = gameObject().name;
    mesh->vertices = points;
    mesh->triangles = tri.triangles;
    mesh->uv = outline;
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    if (auto* filter = GetComponent<engine::MeshFilter>())
        filter->mesh = std::move(mesh);
    else
        engine::Log::Warning("Warning: " + gameObject().name + " has a MeshBuilder but no MeshFilter to draw it.");

    // The absolute value makes the area the same for clockwise and anticlockwise corners. It has
    // to be taken before the collider step, which moves `outline` away.
    area = static_cast<float>(std::abs(Tolvane::Utils::Triangulator::SignedArea(outline)));

    if (auto* collider = GetComponent<engine::PolygonCollider2D>()) collider->SetPath(std::move(outline));
}

// Control points are stored as positions, not as offsets from their corner, so they must move by
// the same amount or the curves would change shape.
void MeshBuilder::ShiftMesh(const glm::vec3& shiftAmmount) {
    for (Corner& c : Corners) {
        c.position += shiftAmmount;
        c.controlPoint0 += shiftAmmount;
        c.controlPoint1 += shiftAmmount;
    }
    BuildMesh();
}

// Puts the control points one unit to either side along x: a corner at (2,3) gets (1,3) and (3,3).
// Plain corners get them too but stay plain, since isBezier is left alone.
void MeshBuilder::ResetCurves() {
    for (Corner& c : Corners) {
        c.controlPoint0 = c.position + glm::vec3(-1.f, 0.f, 0.f);
        c.controlPoint1 = c.position + glm::vec3(1.f, 0.f, 0.f);
    }
    BuildMesh();
}
