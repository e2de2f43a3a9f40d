#pragma once
// AnimationClip: curves of float properties and timed events.
//
// Times in seconds from the clip's start. A curve animates one property
// (PropertyBinders.h) of the object at `path` below the animator's object
// ("" = the animator's object itself, "Panel/Title" = a descendant found by
// Transform::Find). An event calls a registered method by name on the first
// component of type `component` on the object at `path`.
//
// Authored JSON (inline in a controller, or a file content/anim/….json):
//   {"length": 0.5,
//    "curves": [{"path": "Panel", "property": "localPosition.y",
//                "interpolation": "smooth", "keys": [[0, -3], [0.5, 0]]}],
//    "events": [{"time": 0.5, "path": "", "component": "MenuController",
//                "method": "loadSelectedLevel", "argument": 2}]}
// interpolation: "linear" (default), "smooth" (Hermite with automatic
// tangents, flat at the ends) or "step" (the default, and the only choice,
// for discrete properties such as "active"). "length" defaults to the last
// key or event time.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/content/Fields.h"

namespace engine {

class LoadContext;
class TypeInfo;

enum class CurveInterpolation { Linear, Smooth, Step };

struct Keyframe {
    float time = 0.f;  // seconds
    float value = 0.f;
    float tangent = 0.f;  // value per second, for smooth curves
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // strictly increasing times, at least one
    CurveInterpolation interpolation = CurveInterpolation::Linear;

    // Holds the first/last value outside the keyed range.
    float Evaluate(float time) const;
    // Fills the automatic tangents of a smooth curve (Catmull-Rom slopes of
    // the neighbours, flat at both ends so a move eases in and out).
    void ComputeTangents();
};

struct CurveBinding {
    std::string path;
    std::string property;
    bool discrete = false;
    AnimationCurve curve;
};

struct AnimationEvent {
    float time = 0.f;  // seconds
    std::string path;
    const TypeInfo* component = nullptr;
    std::string method;
    nlohmann::json argument;  // null: no argument
    bool hasArgument = false;
};

class AnimationClip {
public:
    std::string name;    // the file path, or "<controller>#<state>" for an inline clip
    float length = 0.f;  // seconds
    std::vector<CurveBinding> curves;
    std::vector<AnimationEvent> events;  // sorted by time
};

// Reads a clip description; throws ContentError naming file and field.
void ReadAnimationClip(AnimationClip& out, const nlohmann::json& v, LoadContext& ctx);

template <>
struct AssetTraits<AnimationClip> {
    static std::shared_ptr<AnimationClip> Load(const std::string& path, LoadContext& ctx);
};

}  // namespace engine
