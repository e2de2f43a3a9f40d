#pragma once
// AnimatorController: the state graph an Animator plays, read from
// content/anim/….json and shared by every animator that names the file.
//
//   {"triggers": ["openMenu", "closeMenu"],
//    "defaultState": "Hidden",
//    "states": [{"name": "Hidden", "clip": {…}},
//               {"name": "Shown", "clip": "content/anim/MenuShow.json", "speed": 1, "loop": false}],
//    "transitions": [{"from": "AnyState", "to": "Shown", "trigger": "openMenu", "duration": 0.1},
//                    {"from": "Shown", "to": "Hidden", "trigger": "closeMenu", "exitTime": 1}]}
//
// A clip is inline (AnimationClip.h) or a clip file's path; null or absent
// is an empty state. "from" is a state name or "AnyState" (the default).
// "exitTime" (normalised: 1 = one whole length of the source state) holds
// the transition back until the source has played that far; on a looping
// source a value below 1 is met once per loop. "duration" is the
// normalised cross-fade time: a fraction of the target state's length, the
// same rule as Animator::CrossFade. A transition needs a trigger or an exit
// time (one with neither would fire every frame).
//
// Everything an animator looks up per frame is an index; names are resolved
// here, once, at load.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/content/Fields.h"

namespace engine {

class LoadContext;

struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  // null: a state that animates nothing
    float speed = 1.f;
    bool loop = false;
    // Per curve of the clip: the controller's channel it drives; per event:
    // the controller's event target. Filled at load.
    std::vector<int> curveChannels;
    std::vector<int> eventTargets;

    float length() const { return clip ? clip->length : 0.f; }
};

struct AnimatorTransition {
    static constexpr int kAnyState = -1;
    int from = kAnyState;
    int to = 0;
    int trigger = -1;  // -1: none (exit time only)
    bool hasExitTime = false;
    float exitTime = 0.f;  // normalised
    float duration = 0.f;  // normalised, of the target's length
};

// One animated (object path, property) pair; every state's curves on the
// same pair share it, so a cross-fade blends the two values.
struct AnimatorChannel {
    std::string path;
    std::string property;
    bool discrete = false;
};

class AnimatorController {
public:
    std::string name;  // the file path
    std::vector<std::string> triggers;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;  // any-state ones first, then in authored order
    int defaultState = 0;
    std::vector<AnimatorChannel> channels;
    std::vector<std::string> eventPaths;

    int FindState(std::string_view name) const;
    int FindTrigger(std::string_view name) const;
};

// Reads a controller description; throws ContentError naming file and field.
void ReadAnimatorController(AnimatorController& out, const nlohmann::json& v, LoadContext& ctx);

template <>
struct AssetTraits<AnimatorController> {
    static std::shared_ptr<AnimatorController> Load(const std::string& path, LoadContext& ctx);
};

}  // namespace engine
