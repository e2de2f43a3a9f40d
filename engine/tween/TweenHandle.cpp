/*
 * Implements the calls shared by TweenHandle and Sequence. A handle stores only a key, and each
 * call looks its tween up afresh in the TweenPool. Plain settings are written straight to the
 * node, while timing and lifetime changes are left to the pool.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/tween/Sequence.h"
#include "engine/tween/TweenPool.h"

namespace engine {

using detail::TweenNode;
using detail::TweenPool;

namespace {
// Null once the tween is gone, so each caller must test the result; that test is what makes
// setters on a dead handle harmless.
TweenNode* Live(detail::TweenKey key) { return TweenPool::Get().Find(key); }
}  // namespace

template <typename Self>
bool TweenControls<Self>::IsActive() const {
    return Live(key_) != nullptr;
}

template <typename Self>
bool TweenControls<Self>::IsPlaying() const {
    return TweenPool::Get().IsPlaying(key_);
}

template <typename Self>
void TweenControls<Self>::Kill(bool complete) const {
    TweenPool::Get().Kill(key_, complete);
}

template <typename Self>
Self TweenControls<Self>::Pause() const {
    // Only the flag changes, so Play resumes from where the tween stood. FindTopLevel is used
    // instead of Live because a nested tween must not be paused apart from its sequence.
    if (TweenNode* n = TweenPool::Get().FindTopLevel(key_, "Pause")) n->playing = false;
    return self();
}

template <typename Self>
Self TweenControls<Self>::Play() const {
    if (TweenNode* n = TweenPool::Get().FindTopLevel(key_, "Play")) n->playing = true;
    return self();
}

template <typename Self>
Self TweenControls<Self>::Restart(bool includeDelay) const {
    TweenPool::Get().Restart(key_, includeDelay);
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetId(std::string id) const {
    if (TweenNode* n = Live(key_)) n->id = std::move(id);
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetEase(Ease ease) const {
    if (TweenNode* n = Live(key_)) n->ease = ease;
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    TweenPool::Get().SetDelay(key_, seconds);
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
    TweenPool::Get().SetLoops(key_, loops, type);
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetUpdate(bool independentOfTimeScale) const {
    if (TweenNode* n = Live(key_)) n->independent = independentOfTimeScale;
    return self();
}

template <typename Self>
Self TweenControls<Self>::SetTarget(ObjectId target) const {
    if (TweenNode* n = Live(key_)) {
        n->target = target;
        // Passing a null id removes the target again, leaving the tween tied to no object.
        n->hasTarget = !target.IsNull();
    }
    return self();
}

template <typename Self>
Self TweenControls<Self>::OnComplete(std::function<void()> fn) const {
    // Replaces an earlier callback rather than adding to it; OnUpdate and OnKill do the same.
    if (TweenNode* n = Live(key_)) n->onComplete = std::move(fn);
    return self();
}

template <typename Self>
Self TweenControls<Self>::OnUpdate(std::function<void()> fn) const {
    if (TweenNode* n = Live(key_)) n->onUpdate = std::move(fn);
    return self();
}

template <typename Self>
Self TweenControls<Self>::OnKill(std::function<void()> fn) const {
    if (TweenNode* n = Live(key_)) n->onKill = std::move(fn);
    return self();
}

template <typename Self>
float TweenControls<Self>::Duration(bool includeLoops) const {
    return TweenPool::Get().Duration(key_, includeLoops);
}

template <typename Self>
float TweenControls<Self>::Elapsed(bool includeLoops) const {
    return TweenPool::Get().Elapsed(key_, includeLoops);
}

template <typename Self>
int TweenControls<Self>::CompletedLoops() const {
    const TweenNode* n = Live(key_);
    if (!n) return 0;
    // A cycle of no length is over as soon as it ran.
    const bool ranWholeCycle = n->duration <= 0.f && n->ranOnce;
    return static_cast<int>(n->loop) + (ranWholeCycle ? 1 : 0);
}

template <typename Self>
const std::string& TweenControls<Self>::Id() const {
    // Gives a dead handle something to return by reference. For a live one the reference points
    // into the node, so copy the string if it must outlast the tween.
    static const std::string none;
    const TweenNode* n = Live(key_);
    return n ? n->id : none;
}

// The member bodies live in this source file, so another type deriving from TweenControls needs
// its own line here or its calls will not link.
template class TweenControls<TweenHandle>;
template class TweenControls<Sequence>;

}  // namespace engine
