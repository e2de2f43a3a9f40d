/*
 * Animates single properties of UI components: alpha, colour, anchored position and size. Each
 * public function passes Make a pair of small lambdas, one reading the property and one writing
 * it. Make puts both behind a Ref to the component, names the component as the tween's target and
 * returns the handle, through which the caller can adjust the tween.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// The tween checks its target before every read and write; the Ref guards a
// destroy made earlier in the same tween update.
template <typename T, typename C, typename Get, typename Set>
TweenHandle Make(C& target, const T& end, float duration, Get get, Set set) {
    Ref<C> ref(target);
    // Both closures hold copies of the Ref and the accessor, since they outlive this call. A dead
    // target reads as T{} (0 for a float), and the setter drops the value.
    return Tween::To<T>([ref, get] { return ref ? get(*ref) : T{}; },
                        [ref, set](T v) {
                            if (C* c = ref.Get()) set(*c, v);
                        },
                        end, duration)
        .SetTarget(target);
}

}  // namespace

TweenHandle TweenAlpha(CanvasGroup& group, float end, float duration) {
    return Make<float>(
        group, end, duration, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float a) { g.alpha = a; });
}

TweenHandle TweenAlpha(Label& label, float end, float duration) {
    // Label's alpha goes through alpha() and SetAlpha, where the CanvasGroup version writes a
    // plain field.
    return Make<float>(
        label, end, duration, [](Label& l) { return l.alpha(); }, [](Label& l, float a) { l.SetAlpha(a); });
}

TweenHandle TweenColor(Graphic& graphic, const Color& end, float duration) {
    return Make<Color>(
        graphic, end, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, Color c) { g.color = c; });
}

TweenHandle TweenAnchoredPosition(RectTransform& rect, glm::vec2 end, float duration) {
    return Make<glm::vec2>(
        rect, end, duration, [](RectTransform& r) { return r.anchoredPosition; },
        [](RectTransform& r, glm::vec2 v) { r.anchoredPosition = v; });
}

TweenHandle TweenSizeDelta(RectTransform& rect, glm::vec2 end, float duration) {
    return Make<glm::vec2>(
        rect, end, duration, [](RectTransform& r) { return r.sizeDelta; },
        [](RectTransform& r, glm::vec2 v) { r.sizeDelta = v; });
}

}  // namespace engine
