#pragma once
// TrailRenderer: a ribbon left behind by its moving object.
//
// Each frame (game time) the trail drops points older than `time` seconds
// and, while `emitting`, adds the object's world position once it has moved
// `minVertexDistance` world units from the last point; the ribbon runs from
// the oldest point to the object itself. Along the ribbon t runs from 0 at
// the object to 1 at a point `time` seconds old: width = widthMultiplier ×
// (widthCurve when it has keys, else startWidth → endWidth), colour =
// colorGradient(t) × the material's main colour. While emission is off no
// points are added and the ribbon leaves the object; when it resumes, a new
// piece starts, with no segment across the gap (a teleport leaves no streak).
// Clear() drops every point. A paused game (time scale 0) freezes the trail.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/Gradient.h"
#include "engine/render/RendererComponent.h"

namespace engine {

class TrailRenderer final : public RendererComponent {
    ZARNEL_COMPONENT(TrailRenderer)
public:
    float time = 1.f;  // seconds of game time a point lives
    float widthMultiplier = 1.f;
    float startWidth = 0.2f;  // world units at the object
    float endWidth = 0.f;     // world units at the oldest end
    Curve widthCurve;         // with keys, replaces startWidth → endWidth
    Gradient colorGradient;
    bool emitting = true;
    float minVertexDistance = 0.1f;  // world units

    void Clear();
    // Points the trail holds now (the object's own position not counted).
    int positionCount() const { return static_cast<int>(points_.size() - first_); }
    glm::vec3 GetPosition(int index) const { return points_[first_ + static_cast<std::size_t>(index)].position; }
    float WidthAt(float t) const;

    void OnEnable() override;
    void PrepareFrame(const RenderContext& ctx) override;
    void Draw(RenderContext& ctx) const override;

private:
    struct Point {
        glm::vec3 position;
        double born;       // game seconds
        bool startsPiece;  // no segment joins it to the point before
    };
    static constexpr std::size_t kReservedPoints = 256;
    std::vector<Point> points_;
    std::size_t first_ = 0;  // points before this one have expired
    double now_ = 0.0;
    glm::vec3 lastLaid_{0.f};
    bool resume_ = true;  // the next point starts a new piece
};

}  // namespace engine
