/*
 * Steps the enabled animators once per frame. Add and Remove keep a list of weak handles;
 * AdvanceAnimators walks a copy of it, gives each live animator scaled or unscaled time, and
 * afterwards sweeps out the handles whose animator is gone.
 */
#include "engine/anim/AnimatorSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/SessionState.h"
#include "engine/core/Time.h"

namespace engine {

AnimatorSystem& AnimatorSystem::Get() { return SessionState::Current().Get<AnimatorSystem>(); }

void AnimatorSystem::Install() {
    Engine::Get().AddSystem(&Get());
    Get().installed_ = true;
}

void AnimatorSystem::Uninstall() {
    Engine::Get().RemoveSystem(&Get());
    Get().installed_ = false;
}

bool AnimatorSystem::Installed() { return Get().installed_; }

void AnimatorSystem::AdvanceAnimators() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Capacity is kept from frame to frame, so the copy allocates only when
    // the number of animators grows.
    pass_.assign(animators_.begin(), animators_.end());
    bool sawDead = false;
    for (const Ref<Animator>& ref : pass_) {
        Animator* a = ref.Get();
        if (!a) {
            sawDead = true;
            continue;
        }
        // An animator disabled earlier in this pass is still in the copy, so its state is checked
        // when its turn comes.
        if (!a->isActiveAndEnabled()) continue;
        a->Advance(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    }
    if (sawDead) std::erase_if(animators_, [](const Ref<Animator>& r) { return !r; });
}

void AnimatorSystem::Add(Animator& animator) {
    const Ref<Animator> ref(animator);
    // A repeated Add leaves one entry; a second would advance the animator twice in a frame.
    if (std::find(animators_.begin(), animators_.end(), ref) == animators_.end()) animators_.push_back(ref);
}

void AnimatorSystem::Remove(Animator& animator) { std::erase(animators_, Ref<Animator>(animator)); }

}  // namespace engine
