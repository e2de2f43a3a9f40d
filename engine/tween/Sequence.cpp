/*
 * Forwards each builder call to the TweenPool under this sequence's key. A Sequence holds nothing
 * but that key, so the methods can be const and the returned copies all name the same timeline.
 */
#include "engine/tween/Sequence.h"

#include "engine/tween/TweenPool.h"

namespace engine {

using detail::Placement;
using detail::TweenPool;

Sequence Sequence::Create() { return Sequence(TweenPool::Get().CreateSequence()); }

Sequence Sequence::Append(TweenHandle tween) const {
    TweenPool::Get().Add(key_, tween.Key(), Placement::Append, 0.f, "Sequence.Append");
    return *this;
}

Sequence Sequence::Join(TweenHandle tween) const {
    TweenPool::Get().Add(key_, tween.Key(), Placement::Join, 0.f, "Sequence.Join");
    return *this;
}

Sequence Sequence::Insert(float time, TweenHandle tween) const {
    TweenPool::Get().Add(key_, tween.Key(), Placement::Insert, time, "Sequence.Insert");
    return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
    TweenPool::Get().AddInterval(key_, seconds);
    return *this;
}

// The flag selects the end of the timeline, so the 0.f time is only a filler; InsertCallback
// passes false with a real time.
Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    TweenPool::Get().AddCallback(key_, std::move(fn), true, 0.f, "Sequence.AppendCallback");
    return *this;
}

Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
    TweenPool::Get().AddCallback(key_, std::move(fn), false, time, "Sequence.InsertCallback");
    return *this;
}

}  // namespace engine
