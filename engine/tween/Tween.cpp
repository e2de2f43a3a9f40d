/*
 * Hands a usable binding to the TweenPool and wraps the resulting key; a missing or invalid one
 * yields a null handle, so chained calls do nothing.
 */
#include "engine/tween/Tween.h"

#include "engine/core/Log.h"
#include "engine/tween/TweenPool.h"

namespace engine {

TweenHandle Tween::Create(std::unique_ptr<TweenBinding> binding, float duration) {
    if (!binding || !binding->Valid()) {
        Log::EngineError("Tween::To needs both a getter and a setter; no tween was made");
        return {};
    }
    return TweenHandle(detail::TweenPool::Get().CreateTweener(std::move(binding), duration));
}

}  // namespace engine
