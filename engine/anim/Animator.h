#pragma once
// Animator: plays an AnimatorController's states on its object and the
// objects below it.
//
// Advanced by the AnimatorSystem once per frame after tweens and before
// LateUpdate, by game time (updateMode Normal: follows the time scale, so it
// stops in a pause) or real time (UnscaledTime: menus that animate while
// the game is paused), times `speed`, times the state's own speed.
//
// Each update: the states' times advance and the events they pass fire,
// then transitions are checked (any-state ones first) and the first that
// holds is taken, its trigger consumed; then the pose is written. A
// cross-fade blends every animated property linearly from the outgoing
// state's value to the incoming one's over its duration; a discrete
// property (the active flag) takes the incoming state's value at once.
// Properties that neither state animates are left alone, so code and tweens
// may drive them.
//
// Enabling the animator starts it over in the default state with no trigger
// set (keepStateOnDisable keeps where it was). Unknown state or trigger
// names are logged and change nothing.
//
// Steady state allocates nothing: bindings and scratch values are built
// when the animator first meets its controller.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/PropertyBinders.h"
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

class Animator final : public Component {
    ZARNEL_COMPONENT(Animator)
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.f;  // playback speed; 0 holds the pose
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool keepStateOnDisable = false;

    // Jumps to the state's start, no blend.
    void Play(const std::string& stateName);
    // Blends into the state from its start over normalizedTransitionTime of
    // its length (0.1 = a tenth of it).
    void CrossFade(const std::string& stateName, float normalizedTransitionTime);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(std::string_view name) const;

    // "" without a controller.
    const std::string& currentStateName() const;
    bool IsInState(std::string_view stateName) const;
    // Time in the current state over its length (keeps growing past 1; a
    // looping state's loop count is its whole part).
    float normalizedTime() const;
    bool isInTransition() const { return fade_.active; }

    // Advances by `deltaTime` seconds (before speeds). The AnimatorSystem
    // calls it; tests may too.
    void Advance(float deltaTime);
    // Resolves the controller's paths again (after the hierarchy changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Layer {
        int state = -1;
        double time = 0.0;  // seconds in the state (state speed applied); double so long loops keep precision
        bool fresh = true;  // entered and not advanced yet: events at 0 s still to fire
    };
    struct Fade {
        bool active = false;
        Layer from;
        float elapsed = 0.f;   // seconds (animator speed applied)
        float duration = 0.f;  // seconds
    };

    bool EnsureBound();
    void ResetToDefault();
    void Enter(int state, float fadeSeconds);
    void AdvanceLayer(Layer& layer, float dt);
    void FireEvents(int state, double from, double to, bool fresh, std::uint32_t generation);
    bool TakeTransition();
    void WritePose();
    void Sample(const Layer& layer, std::vector<float>& values, std::vector<unsigned char>& touched) const;
    void BindPaths();
    float NormalizedTime(const Layer& layer) const;
    bool TransitionHolds(const AnimatorTransition& t) const;
    std::string Context() const;

    const AnimatorController* bound_ = nullptr;
    std::shared_ptr<AnimatorController> boundHold_;  // keeps the bound graph alive
    std::vector<PropertyAccessor> accessors_;
    std::vector<Ref<GameObject>> eventTargets_;
    std::vector<float> valuesTo_, valuesFrom_, fadeStart_;
    std::vector<unsigned char> touchedTo_, touchedFrom_;
    std::vector<unsigned char> triggers_;
    Layer current_;
    Fade fade_;
    // Bumped by every jump (Play, CrossFade, transition): an event that
    // jumps stops the rest of the pass it fired from.
    std::uint32_t generation_ = 0;
};

}  // namespace engine

ZARNEL_ENUM(engine::AnimatorUpdateMode, {"Normal", engine::AnimatorUpdateMode::Normal},
            {"UnscaledTime", engine::AnimatorUpdateMode::UnscaledTime});
