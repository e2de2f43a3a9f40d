/*
 * Turns the world's 2D colliders into flat outlines and circles in world units, and answers size
 * questions about a ball and a goal. A scan filters each collider, classifies it by tag and
 * components, then bakes its transform into the points, so the resulting shapes hold plain values
 * and no pointers to engine objects. Two scans can then be compared to see whether the level has
 * changed between them. Circle sizes go through one helper, so shapes, ball and goal scale alike.
 */
#include "tools/solver/LevelScan.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/objects/BlinkingRectangle.h"
#include "game/objects/ColorRectangle.h"

namespace solver {
namespace {

// One matrix per collider: each point through Transform::TransformPoint
// would walk the hierarchy again, and this runs every frame of a flight.
glm::vec2 World2(const glm::mat4& m, glm::vec2 local) {
    // The fourth component of 1 makes the matrix's translation apply to the point.
    const glm::vec4 p = m * glm::vec4(local, 0.f, 1.f);
    return {p.x, p.y};
}

float CircleRadius(const engine::CircleCollider2D& c) {
    // A circle stays a circle under uneven scale: the larger axis wins, and signs are dropped for
    // mirrored objects. Radius 0.5 at scale (2, -3) gives 1.5.
    const glm::vec3 s = c.transform().lossyScale();
    return c.radius * std::max(std::fabs(s.x), std::fabs(s.y));
}

bool Deadly(const std::string& tag) { return tag == "Wall" || tag == "Enemy"; }
// Colour-gated shapes bounce or kill by the ball's colour: never aimed at for a bounce.
bool Gated(const std::string& tag) { return tag == "BreakColor" || tag == "Ghost"; }

}  // namespace

std::vector<LevelShape> ScanShapes(const engine::GameObject* ball) {
    std::vector<LevelShape> shapes;
    for (engine::Collider2D* c : engine::World::Get().FindObjectsOfType<engine::Collider2D>()) {
        const engine::GameObject& go = c->gameObject();
        // Matched by object identity, so a null `ball` excludes nothing.
        if (ball && &go == ball) continue;
        if (c->isTrigger && go.tag != "Ghost") continue;
        if (c->shapeCount() == 0) continue;  // not in the world (scaled to nothing, for instance)
        LevelShape s;
        s.tag = go.tag;
        // A blinking rectangle is a bar to bank off for half its beat, whatever
        // phase it shows now: its faces are aimed at, and the flight tells.
        s.bounces = !c->isTrigger && !Gated(go.tag) && (!Deadly(go.tag) || go.GetComponent<BlinkingRectangle>());
        // Without a ColorRectangle found from here, the shape keeps -1.
        if (go.tag == "Color")
            if (const ColorRectangle* changer = go.GetComponentInParent<ColorRectangle>())
                s.givesColour = static_cast<int>(changer->insideColor);
        const glm::mat4 t = c->transform().localToWorldMatrix();
        if (const auto* box = dynamic_cast<const engine::BoxCollider2D*>(c)) {
            const glm::vec2 h = box->size * 0.5f, o = box->offset;
            // Corners run round the perimeter, so neighbours in the list are edges. Size (2, 1)
            // without offset gives local (-1, -0.5), (1, -0.5), (1, 0.5), (-1, 0.5).
            s.outline = {World2(t, o + glm::vec2(-h.x, -h.y)), World2(t, o + glm::vec2(h.x, -h.y)),
                         World2(t, o + glm::vec2(h.x, h.y)), World2(t, o + glm::vec2(-h.x, h.y))};
        } else if (const auto* circle = dynamic_cast<const engine::CircleCollider2D*>(c)) {
            s.centre = World2(t, circle->offset);
            s.radius = CircleRadius(*circle);
        } else if (const auto* polygon = dynamic_cast<const engine::PolygonCollider2D*>(c)) {
            for (glm::vec2 p : polygon->points) s.outline.push_back(World2(t, p + polygon->offset));
        } else {
            // Any other collider kind is dropped before the push, so no shape without geometry
            // comes from here.
            continue;
        }
        // The mean of the corners, not the area's centroid. A circle has no outline, so the loop
        // does not run and its centre stays as set above.
        for (glm::vec2 p : s.outline) s.centre += p / static_cast<float>(s.outline.size());
        shapes.push_back(std::move(s));
    }
    return shapes;
}

// Shapes are paired by index, so equal shapes listed in a different order compare as different.
bool SameShapes(const std::vector<LevelShape>& a, const std::vector<LevelShape>& b) {
    if (a.size() != b.size()) return false;
    constexpr float kTolerance = 1e-4f;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Equal outline sizes keep the corner loop below within both lists; for two circles both
        // are 0, and centre and radius decide.
        if (a[i].tag != b[i].tag || a[i].givesColour != b[i].givesColour || a[i].outline.size() != b[i].outline.size())
            return false;
        if (glm::distance(a[i].centre, b[i].centre) > kTolerance || std::fabs(a[i].radius - b[i].radius) > kTolerance)
            return false;
        for (std::size_t k = 0; k < a[i].outline.size(); ++k)
            if (glm::distance(a[i].outline[k], b[i].outline[k]) > kTolerance) return false;
    }
    return true;
}

float BallColliderRadius(const engine::GameObject& object) {
    const auto* c = object.GetComponent<engine::CircleCollider2D>();
    return c ? CircleRadius(*c) : 0.25f;
}

float GoalReach(const engine::GameObject& goal) {
    if (const auto* c = goal.GetComponent<engine::CircleCollider2D>()) return CircleRadius(*c);
    if (const auto* box = goal.GetComponent<engine::BoxCollider2D>()) {
        const glm::vec3 s = goal.transform().lossyScale();
        // Half the shorter scaled side: size (2, 1) at scale (1, 3) spans 2 by 3 and reaches 1.
        return 0.5f * std::min(std::fabs(box->size.x * s.x), std::fabs(box->size.y * s.y));
    }
    return 0.5f;
}

}  // namespace solver
