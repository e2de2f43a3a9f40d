#pragma once
// The level solver's plain records: what a level looks like to the search
// (LevelInfo, read once from a loaded level), a plan of flings, and what one
// simulated run of a plan came to (Outcome). Each crosses the pipe from the
// simulating child process to the searching parent as JSON, so every record
// has ToJson / FromJson.
//
// Units: world units and world-space directions (radians, counter-clockwise
// from +x) unless a name says pixels; frames count from 0, the session's
// first frame; a release frame is the frame whose input step sees the
// finger lift.
#include <cstdint>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace solver {

// Where a fling is aimed: a fixed direction, or a point of the level (a goal
// or a goal's mirror image), turned into a direction from wherever the ball
// is at the release.
struct Aim {
    enum class Kind { Angle, Toward };
    Kind kind = Kind::Angle;
    float angle = 0.f;     // radians, Kind::Angle
    glm::vec2 point{0.f};  // world, Kind::Toward
    static Aim AtAngle(float radians) { return {Kind::Angle, radians, {0.f, 0.f}}; }
    static Aim TowardPoint(glm::vec2 p) { return {Kind::Toward, 0.f, p}; }
};

struct Fling {
    std::int64_t release = 0;  // frame of the lift; the press comes 2 frames before, the drag 1 before
    Aim aim;
};

using Plan = std::vector<Fling>;

// A straight face of a shape the ball bounces off (not deadly), world units.
struct Face {
    glm::vec2 a{0.f}, b{0.f};
    glm::vec2 normal{0.f};  // unit, pointing out of the shape
};

struct GoalInfo {
    glm::vec2 position{0.f};
    float reach = 0.f;  // centre distance at which the ball touches the goal's trigger
};

struct LevelInfo {
    bool loaded = false;
    std::string error;  // why the scene is no level the solver can play
    std::string scene;
    std::string pack;  // the level controller's pack, "NONE" without a controller
    std::int32_t levelNumber = 0;
    bool isLevel = false;        // a level controller, a ball with its movement, at least one goal
    std::int32_t maxMoves = -1;  // the ball's budget per attempt; negative: unlimited
    std::int64_t freeFrame = 0;  // first frame whose input step finds the ball free to fling
    glm::vec2 ballStart{0.f};
    float ballRadius = 0.25f;
    std::vector<GoalInfo> goals;
    std::vector<Face> bounceFaces;  // faces of shapes that re-launch the ball, as placed when it is freed
    bool moving = false;            // some shape moves, turns or blinks after the ball is freed

    nlohmann::json ToJson() const;
    static LevelInfo FromJson(const nlohmann::json& j);
};

// One frame of the ball after the plan's last release.
struct Sample {
    std::int64_t frame = 0;  // the frame just run
    glm::vec2 position{0.f}, velocity{0.f};
    bool free = false;  // alive and allowed to fling (not held, not inside a goal)
    // Distance to the nearest goal not yet reached that a straight path of
    // the ball reaches without touching any shape; negative: none does.
    float clearShot = -1.f;
};

struct Outcome {
    bool ok = false;  // the run happened as planned (loaded; every fling was made)
    std::string error;
    bool won = false;
    std::int64_t wonFrame = -1;
    bool died = false;
    std::int64_t diedFrame = -1;
    int goalsReached = 0;
    // Closest the ball came to a goal not yet reached after the last release
    // and before any death, measured from the ball's edge to the goal's
    // trigger (0: it touched one); large when there is no goal left.
    float closest = 1e9f;
    std::vector<float> flightAngles;  // direction each fling actually sent the ball, radians
    std::vector<Sample> samples;      // after the last release, only when asked for

    nlohmann::json ToJson() const;
    static Outcome FromJson(const nlohmann::json& j);
};

// For reports: each fling's release frame and aim.
nlohmann::json PlanToJson(const Plan& plan);

}  // namespace solver
