#pragma once
// UI shortcuts of the tween library (engine/tween/Tween.h): each tween's
// target is the component it animates, so it dies quietly once that is
// destroyed. Seconds; game time unless the returned handle is given
// SetUpdate(true) (menus and the skip button fade on real time).
//
//   engine::TweenAlpha(*mainText, 0.f, 0.25f).SetUpdate(true);
#include <glm/vec2.hpp>

#include "engine/core/Color.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Label;
class RectTransform;

TweenHandle TweenAlpha(CanvasGroup& group, float end, float duration);
TweenHandle TweenAlpha(Label& label, float end, float duration);
// The graphic's authored colour (not a Selectable's tint).
TweenHandle TweenColor(Graphic& graphic, const Color& end, float duration);
// Reference pixels.
TweenHandle TweenAnchoredPosition(RectTransform& rect, glm::vec2 end, float duration);
TweenHandle TweenSizeDelta(RectTransform& rect, glm::vec2 end, float duration);

}  // namespace engine
