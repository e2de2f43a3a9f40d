/*
 * Stateless front of the tween pool: each call fetches the pool again and forwards to it.
 */
#include "engine/tween/Tweens.h"

#include "engine/tween/TweenPool.h"

namespace engine {

using detail::TweenPool;

int Tweens::Kill(std::string_view id, bool complete) { return TweenPool::Get().KillById(id, complete); }
int Tweens::KillTarget(ObjectId target, bool complete) { return TweenPool::Get().KillByTarget(target, complete); }
int Tweens::KillAll(bool complete) { return TweenPool::Get().KillAll(complete); }
bool Tweens::IsTweening(std::string_view id, bool alsoPlaying) { return TweenPool::Get().IsTweening(id, alsoPlaying); }
std::size_t Tweens::Count() { return TweenPool::Get().Count(); }
void Tweens::ForEachLive(const std::function<void(std::string_view id, ObjectId target)>& fn) {
    TweenPool::Get().ForEachLive(fn);
}
void Tweens::Update(float scaledDt, float unscaledDt) { TweenPool::Get().Update(scaledDt, unscaledDt); }

detail::WaitAwaiter WaitForCompletion(TweenHandle tween) {
    const detail::TweenKey key = tween.Key();
    // Polls by key rather than node pointer: the tween may be killed and its slot reused while the
    // routine waits, and a key from before the kill then counts as gone.
    return WaitUntil([key] { return TweenPool::Get().IsCompleteOrGone(key); });
}

}  // namespace engine
