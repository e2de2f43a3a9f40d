/*
 * Keeps a runtime tint beside the authored colour and fades it over time. Both CrossFade methods
 * go through StartFade, which records the fade and hands the graphic to the UiSystem; AdvanceFade
 * then moves the tint until it returns false.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

ZARNEL_REGISTER(Graphic, "Graphic") {
    b.Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("material", &Graphic::material);
}

void Graphic::CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha) {
    StartFade(target, duration, ignoreTimeScale, true, useAlpha);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    StartFade(tint_.WithAlpha(alpha), duration, ignoreTimeScale, false, true);
}

void Graphic::StartFade(const Color& target, float duration, bool ignoreTimeScale, bool rgb, bool alpha) {
    Color to = tint_;
    if (rgb) to = Color(target.r, target.g, target.b, to.a);
    if (alpha) to.a = target.a;
    // Setting the tint at once also keeps a zero duration out of the division in AdvanceFade.
    if (duration <= 0.f) {
        tint_ = to;
        fade_.active = false;
        return;
    }
    // Starts from the tint as it is now, so interrupting a fade causes no jump. The new fade
    // replaces the old one, and channels it leaves out stay at their current value.
    fade_ = {true, rgb, alpha, ignoreTimeScale, tint_, to, 0.f, duration};
    UiSystem::Get().AddFading(*this);
}

bool Graphic::AdvanceFade(float scaledSeconds, float realSeconds) {
    if (!fade_.active) return false;
    fade_.elapsed += fade_.realTime ? realSeconds : scaledSeconds;
    const float k = std::clamp(fade_.elapsed / fade_.duration, 0.f, 1.f);
    tint_ = k >= 1.f ? fade_.to : Color::Lerp(fade_.from, fade_.to, k);
    if (k >= 1.f) fade_.active = false;
    return fade_.active;
}

Color Graphic::DrawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

bool Graphic::RaycastLocal(glm::vec2 local) const {
    const RectTransform* rt = rectTransform();
    return rt && rt->rect().Contains(local);
}

}  // namespace engine
