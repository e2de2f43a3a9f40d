/*
 * Turns the solver's records into JSON trees and back. A ToJson and its FromJson agree only
 * through the key names and array positions written out in both, so a change to one needs the same
 * change in the other. Reading uses at() and typed get calls, so a missing key or a wrong type
 * throws instead of leaving a default in place. PlanToJson has no reader here.
 */
#include "tools/solver/SolverTypes.h"

namespace solver {
namespace {

using nlohmann::json;

json Vec(glm::vec2 v) { return json::array({v.x, v.y}); }
// Reads the elements by position, x first as Vec wrote them; at() throws if the array is shorter
// than two.
glm::vec2 VecFrom(const json& j) { return {j.at(0).get<float>(), j.at(1).get<float>()}; }

}  // namespace

json LevelInfo::ToJson() const {
    // Starting from json::array() makes a level without goals give [] and not null.
    json goalsJson = json::array();
    for (const GoalInfo& g : goals) goalsJson.push_back({{"position", Vec(g.position)}, {"reach", g.reach}});
    json faces = json::array();
    for (const Face& f : bounceFaces) faces.push_back({{"a", Vec(f.a)}, {"b", Vec(f.b)}, {"normal", Vec(f.normal)}});
    return {{"loaded", loaded},
            {"error", error},
            {"scene", scene},
            {"pack", pack},
            {"levelNumber", levelNumber},
            {"isLevel", isLevel},
            {"maxMoves", maxMoves},
            {"freeFrame", freeFrame},
            {"ballStart", Vec(ballStart)},
            {"ballRadius", ballRadius},
            {"goals", goalsJson},
            {"bounceFaces", faces},
            {"moving", moving}};
}

LevelInfo LevelInfo::FromJson(const json& j) {
    LevelInfo l;
    l.loaded = j.at("loaded").get<bool>();
    l.error = j.at("error").get<std::string>();
    l.scene = j.at("scene").get<std::string>();
    l.pack = j.at("pack").get<std::string>();
    l.levelNumber = j.at("levelNumber").get<std::int32_t>();
    l.isLevel = j.at("isLevel").get<bool>();
    l.maxMoves = j.at("maxMoves").get<std::int32_t>();
    l.freeFrame = j.at("freeFrame").get<std::int64_t>();
    l.ballStart = VecFrom(j.at("ballStart"));
    l.ballRadius = j.at("ballRadius").get<float>();
    for (const json& g : j.at("goals")) l.goals.push_back({VecFrom(g.at("position")), g.at("reach").get<float>()});
    for (const json& f : j.at("bounceFaces"))
        l.bounceFaces.push_back({VecFrom(f.at("a")), VecFrom(f.at("b")), VecFrom(f.at("normal"))});
    l.moving = j.at("moving").get<bool>();
    return l;
}

json Outcome::ToJson() const {
    json s = json::array();
    // Samples go out as bare seven-element arrays, so the order here is the format: frame,
    // position x and y, velocity x and y, free, clearShot.
    for (const Sample& x : samples)
        s.push_back(
            json::array({x.frame, x.position.x, x.position.y, x.velocity.x, x.velocity.y, x.free, x.clearShot}));
    return {{"ok", ok},
            {"error", error},
            {"won", won},
            {"wonFrame", wonFrame},
            {"died", died},
            {"diedFrame", diedFrame},
            {"goalsReached", goalsReached},
            {"closest", closest},
            {"flightAngles", flightAngles},
            {"samples", s}};
}

Outcome Outcome::FromJson(const json& j) {
    Outcome o;
    o.ok = j.at("ok").get<bool>();
    o.error = j.at("error").get<std::string>();
    o.won = j.at("won").get<bool>();
    o.wonFrame = j.at("wonFrame").get<std::int64_t>();
    o.died = j.at("died").get<bool>();
    o.diedFrame = j.at("diedFrame").get<std::int64_t>();
    o.goalsReached = j.at("goalsReached").get<int>();
    // The unset value 1e9 is finite and survives the trip; an infinity would be dumped as null,
    // which get<float> refuses with an exception.
    o.closest = j.at("closest").get<float>();
    o.flightAngles = j.at("flightAngles").get<std::vector<float>>();
    for (const json& x : j.at("samples")) {
        Sample s;
        // These indices mirror the order in ToJson; a new field belongs at the end of both.
        s.frame = x.at(0).get<std::int64_t>();
        s.position = {x.at(1).get<float>(), x.at(2).get<float>()};
        s.velocity = {x.at(3).get<float>(), x.at(4).get<float>()};
        s.free = x.at(5).get<bool>();
        s.clearShot = x.at(6).get<float>();
        o.samples.push_back(s);
    }
    return o;
}

json PlanToJson(const Plan& plan) {
    json out = json::array();
    for (const Fling& f : plan) {
        // Angles are held in radians and reported in degrees: 1.5708 comes out as about 90. The
        // key itself, angleDegrees or toward, tells a reader which kind of aim it is.
        json aim = f.aim.kind == Aim::Kind::Angle ? json{{"angleDegrees", f.aim.angle * 57.29577951308232}}
                                                  : json{{"toward", Vec(f.aim.point)}};
        out.push_back({{"release", f.release}, {"aim", aim}});
    }
    return out;
}

}  // namespace solver
