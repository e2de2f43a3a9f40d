#pragma once
// Graphic: the base of what a canvas draws (Image, Label).
//
// Drawn colour = `color` × tint × the canvas groups' alpha. `color` is the
// authored colour (animators and tweens change it); the tint is runtime
// state that controls cross-fade (a Selectable's colour block), so a button
// changing state never overwrites the colour a scene gave its image.
// CrossFadeColor / CrossFadeAlpha fade the tint over seconds of game time or
// of real time (ignoreTimeScale: menus keep fading while the game is paused
// at time scale 0); the UiSystem advances fades each frame (step 6).
//
// `material`: an optional shared material asset (content/materials/…), so
// a tween of the asset (the background) shows on the image; null draws with
// the default sprite shader. `raycastTarget`: whether pointer hits stop on
// this graphic (its rect in its own plane; Label and Image keep the rect).
#include <memory>

#include "engine/content/Fields.h"
#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiDraw.h"

namespace engine {

class Graphic : public UiBehaviour {
    ZARNEL_COMPONENT(Graphic)
public:
    Color color = Color::White();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    const Color& tint() const { return tint_; }
    // Fades the tint to `target` (rgb, and alpha when useAlpha) over
    // `duration` seconds; 0 (or less) sets it at once.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    // Fades only the tint's alpha.
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    bool isFading() const { return fade_.active; }

    // The colour as drawn before canvas groups: color × tint.
    Color DrawColor() const;
    const Material& drawMaterial() const { return material ? *material : *Material::Default(); }

    // Whether a point of this graphic's local space hits it (inside its rect).
    virtual bool RaycastLocal(glm::vec2 local) const;
    // Appends this graphic's geometry.
    virtual void Populate(UiDrawContext& ctx) = 0;

    // The UiSystem's step; true while the fade goes on.
    bool AdvanceFade(float scaledSeconds, float realSeconds);

private:
    struct Fade {
        bool active = false;
        bool rgb = true, alpha = true;
        bool realTime = true;
        Color from, to;
        float elapsed = 0.f, duration = 0.f;
    };
    void StartFade(const Color& target, float duration, bool ignoreTimeScale, bool rgb, bool alpha);
    Color tint_ = Color::White();
    Fade fade_;
};

}  // namespace engine
