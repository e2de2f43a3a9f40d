#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"
#include "engine/render/StripBuilder.h"

namespace engine {

ZARNEL_REGISTER(TrailRenderer, "TrailRenderer") {
    b.Base<RendererComponent>()
        .Field("time", &TrailRenderer::time)
        .Field("widthMultiplier", &TrailRenderer::widthMultiplier)
        .Field("startWidth", &TrailRenderer::startWidth)
        .Field("endWidth", &TrailRenderer::endWidth)
        .Field("widthCurve", &TrailRenderer::widthCurve)
        .Field("colorGradient", &TrailRenderer::colorGradient)
        .Field("emitting", &TrailRenderer::emitting)
        .Field("minVertexDistance", &TrailRenderer::minVertexDistance);
}

void TrailRenderer::Clear() {
    points_.clear();
    first_ = 0;
    // The next point laid opens a new piece and ignores the minimum distance.
    resume_ = true;
}

void TrailRenderer::OnEnable() { now_ = Time::time(); }

// Here t is age, 0 at the newest end and 1 at expiry. A width curve with keys replaces startWidth
// and endWidth, but the multiplier applies either way.
float TrailRenderer::WidthAt(float t) const {
    const float w = widthCurve.keys.empty() ? startWidth + (endWidth - startWidth) * t : widthCurve.Evaluate(t);
    return std::max(0.f, w * widthMultiplier);
}

void TrailRenderer::PrepareFrame(const RenderContext& ctx) {
    now_ = ctx.time;
    while (first_ < points_.size() && now_ - points_[first_].born > static_cast<double>(time)) ++first_;
    // Compact once the expired prefix is the larger part, so the vector
    // neither grows without end nor moves every frame.
    if (first_ > 0 && first_ * 2 >= points_.size()) {
        points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(first_));
        first_ = 0;
    }
    if (first_ < points_.size()) points_[first_].startsPiece = true;
    if (!emitting) {
        resume_ = true;
        return;
    }
    // Distance is measured from the last point laid, even once it has
    // expired: an object standing still lays no new points.
    const glm::vec3 p = transform().position();
    if (resume_ || glm::distance(lastLaid_, p) >= minVertexDistance) {
        // Room for a long trail from the first point on: the list then never
        // grows in play (it holds at most twice the live points, see above).
        if (points_.capacity() == 0) points_.reserve(kReservedPoints);
        points_.push_back({p, now_, resume_});
        lastLaid_ = p;
        resume_ = false;
    }
}

void TrailRenderer::Draw(RenderContext& ctx) const {
    const std::size_t n = points_.size() - first_;
    if (n == 0 || time <= 0.f) return;
    // The live end follows the object between points.
    const bool live = emitting && !resume_;
    const glm::vec3 head = transform().position();
    const std::size_t total = n + (live ? 1 : 0);
    auto at = [&](std::size_t i) -> glm::vec3 { return i < n ? points_[first_ + i].position : head; };
    auto age = [&](std::size_t i) -> float {
        if (i >= n) return 0.f;
        return std::clamp(static_cast<float>((now_ - points_[first_ + i].born) / static_cast<double>(time)), 0.f, 1.f);
    };
    auto starts = [&](std::size_t i) { return i < n && points_[first_ + i].startsPiece; };

    const Material& m = drawMaterial();
    const glm::vec4 tint = m.color().ToVec4();
    const StencilMode stencil = stencilMode();
    const glm::vec4 shape(kShapeRibbon, 0.f, 0.f, 0.f);
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i <= total; ++i) {
        const bool ends = i == total || (i > pieceStart && starts(i));
        if (!ends) continue;
        const std::size_t count = i - pieceStart;
        if (count >= 2) {
            auto prevOf = [&](std::size_t k) { return at(pieceStart + (k == 0 ? k : k - 1)); };
            auto nextOf = [&](std::size_t k) { return at(pieceStart + (k + 1 == count ? k : k + 1)); };
            int pairs = 0;
            for (std::size_t k = 0; k < count; ++k) pairs += RibbonJoinPairs(prevOf(k), at(pieceStart + k), nextOf(k));
            DrawList::Span s = ctx.list.Append(m, nullptr, stencil, pairs * 2, (pairs - 1) * 6);
            std::size_t v = 0;
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t j = pieceStart + k;
                const glm::vec3 prev = prevOf(k), p = at(j), next = nextOf(k);
                const float t = age(j);
                glm::vec4 c = colorGradient.Evaluate(t).ToVec4() * tint;
                // The oldest point of a piece is the tail's tip: it narrows and
                // fades to nothing, so an expiring point never cuts it flat.
                const float half = k == 0 ? 0.f : 0.5f * WidthAt(t);
                if (k == 0) c.a = 0.f;
                const float reach = std::min(glm::distance(prev, p), glm::distance(p, next));
                const int n = RibbonJoinPairs(prev, p, next);
                glm::vec3 left[kMaxJoinPairs], right[kMaxJoinPairs];
                RibbonJoin(prev, p, next, half, reach > 0.f ? reach : half, left, right);
                for (int q = 0; q < n; ++q, ++v) {
                    s.vertices[v * 2] = {left[q], {t, 0.f}, c, shape, {1.f, 1.f}};
                    s.vertices[v * 2 + 1] = {right[q], {t, 1.f}, c, shape, {1.f, 1.f}};
                }
            }
            RibbonIndices(s.indices, s.baseVertex, static_cast<std::size_t>(pairs));
        }
        pieceStart = i;
    }
}

}  // namespace engine
