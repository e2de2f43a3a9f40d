// The UI's animatable properties, registered with the animator's property
// table when the program starts (before any controller file is read):
//   anchoredPosition.x/y, sizeDelta.x/y         RectTransform, reference pixels
//   alpha, canvasGroup.alpha                    CanvasGroup alpha
//   canvasGroup.interactable / .blocksRaycasts  CanvasGroup flags (discrete)
//   color.r/g/b/a                               the object's Graphic (Image or Label)
//   image.color.r/g/b/a                         its Image
//   label.color.r/g/b/a, label.alpha            its Label
#include "engine/anim/PropertyBinders.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// Axis is a template argument rather than a parameter, so x and y each get a plain function whose
// address can go in the binder table, and the lambdas need no captures. Index 0 is x and 1 is y.
template <int Axis>
PropertyAccessor AnchoredPosition(GameObject& go) {
    return PropertyAccessor::For<RectTransform>(
        go.GetComponent<RectTransform>(), [](RectTransform& r) { return r.anchoredPosition[Axis]; },
        [](RectTransform& r, float v) { r.anchoredPosition[Axis] = v; });
}

// Built like AnchoredPosition. A write touches one axis and leaves the other as it was, so width
// and height can be animated separately.
template <int Axis>
PropertyAccessor SizeDelta(GameObject& go) {
    return PropertyAccessor::For<RectTransform>(
        go.GetComponent<RectTransform>(), [](RectTransform& r) { return r.sizeDelta[Axis]; },
        [](RectTransform& r, float v) { r.sizeDelta[Axis] = v; });
}

// Registered under two names, "alpha" and "canvasGroup.alpha", which both drive the same field.
PropertyAccessor GroupAlpha(GameObject& go) {
    return PropertyAccessor::For<CanvasGroup>(
        go.GetComponent<CanvasGroup>(), [](CanvasGroup& g) { return g.alpha; },
        [](CanvasGroup& g, float v) { g.alpha = v; });
}
PropertyAccessor GroupInteractable(GameObject& go) {
    // Values pass through the accessor as floats, so the flag reads as 1 or 0 and a write turns it
    // on from 0.5 upwards: 0.49 is off, 0.5 is on.
    return PropertyAccessor::For<CanvasGroup>(
        go.GetComponent<CanvasGroup>(), [](CanvasGroup& g) { return g.interactable ? 1.f : 0.f; },
        [](CanvasGroup& g, float v) { g.interactable = v >= 0.5f; });
}
// Uses the same threshold as GroupInteractable, so a value that was read (1 or 0) restores the
// same flag when written back.
PropertyAccessor GroupBlocks(GameObject& go) {
    return PropertyAccessor::For<CanvasGroup>(
        go.GetComponent<CanvasGroup>(), [](CanvasGroup& g) { return g.blocksRaycasts ? 1.f : 0.f; },
        [](CanvasGroup& g, float v) { g.blocksRaycasts = v >= 0.5f; });
}

// G decides which component is looked up: Graphic takes the object's graphic of either kind, while
// Image and Label ask for that type alone.
template <typename G, int Channel>
PropertyAccessor ColorChannel(GameObject& go) {
    return PropertyAccessor::For<G>(
        go.GetComponent<G>(),
        [](G& g) {
            const Color& c = g.color;
            // Channel is fixed at compile time. 0, 1 and 2 select red, green and blue, and the
            // final branch is alpha.
            return Channel == 0 ? c.r : Channel == 1 ? c.g : Channel == 2 ? c.b : c.a;
        },
        [](G& g, float v) {
            // The reference matters here: the conditional below picks a member of the graphic's
            // own colour, so the assignment changes that channel in place and keeps the other
            // three.
            Color& c = g.color;
            (Channel == 0 ? c.r : Channel == 1 ? c.g : Channel == 2 ? c.b : c.a) = v;
        });
}

// Adds the four channel suffixes to a prefix, so "image.color" becomes "image.color.r" through
// "image.color.a".
template <typename G>
void RegisterColor(const std::string& prefix) {
    PropertyBinders::Register(prefix + ".r", {&ColorChannel<G, 0>, false});
    PropertyBinders::Register(prefix + ".g", {&ColorChannel<G, 1>, false});
    PropertyBinders::Register(prefix + ".b", {&ColorChannel<G, 2>, false});
    PropertyBinders::Register(prefix + ".a", {&ColorChannel<G, 3>, false});
}

// The initialiser does the registering as a side effect while statics are initialised, so Register
// has to work before main begins. The constant itself is never read. The second value of an entry
// is true for the two on/off flags, marking them as discrete.
[[maybe_unused]] const bool g_registered = [] {
    PropertyBinders::Register("anchoredPosition.x", {&AnchoredPosition<0>, false});
    PropertyBinders::Register("anchoredPosition.y", {&AnchoredPosition<1>, false});
    PropertyBinders::Register("sizeDelta.x", {&SizeDelta<0>, false});
    PropertyBinders::Register("sizeDelta.y", {&SizeDelta<1>, false});
    PropertyBinders::Register("alpha", {&GroupAlpha, false});
    PropertyBinders::Register("canvasGroup.alpha", {&GroupAlpha, false});
    PropertyBinders::Register("canvasGroup.interactable", {&GroupInteractable, true});
    PropertyBinders::Register("canvasGroup.blocksRaycasts", {&GroupBlocks, true});
    RegisterColor<Graphic>("color");
    RegisterColor<Image>("image.color");
    RegisterColor<Label>("label.color");
    PropertyBinders::Register("label.alpha", {&ColorChannel<Label, 3>, false});
    return true;
}();

}  // namespace
}  // namespace engine
