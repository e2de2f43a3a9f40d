// Procedural sprites by signed distance, plus plain geometry and glyphs.
//
// v_shape.x is the shape code (engine/render/Sprite.h); distances are taken
// in the sprite's local units (v_size across the quad) and anti-aliased over
// one pixel, so edges stay smooth but sharp at any scale or turn.
//
// Glyphs read their coverage from the atlas bound to u_texture. The renderer
// defines ZARNEL_TEXTURED for draws with a texture bound, and only that
// program samples: without a texture a glyph covers its whole quad (the
// renderer's white texel), as it would from a white atlas.
precision highp float;

in vec2 v_uv;
in vec4 v_color;
in vec4 v_shape;
in vec2 v_size;

uniform sampler2D u_texture;
uniform float u_alphaClip;

layout(location = 0) out vec4 fragColor;

float sdBox(vec2 p, vec2 h) {
    vec2 d = abs(p) - h;
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0);
}

float sdRoundBox(vec2 p, vec2 h, float r) {
    r = min(r, min(h.x, h.y));
    return sdBox(p, h - vec2(r)) - r;
}

// Coverage of the inside (d < 0) of a distance field, over one pixel of
// `px` local units. The ramp lies just inside the edge: a quad ends where a
// square's edge does, so a ramp centred on the edge would lose its outer
// half to the rasteriser and a turned bar would show its stair steps.
float cover(float d, float px) {
    return clamp(-d / px, 0.0, 1.0);
}

// ZARNEL_SHAPES, when the renderer defines it, is the set of shape codes the
// draw's vertices carry (bit n for code n): only their branches are compiled,
// since a software renderer runs every branch for every pixel. Undefined, the
// program draws every shape.
#ifndef ZARNEL_SHAPES
#define ZARNEL_SHAPES 0xFFFF
#endif
// The shapes measured by distance in local units, and so by pixel size.
#define ZARNEL_LOCAL_SHAPES 0x5E

void main() {
    int shape = int(v_shape.x + 0.5);
    float a = 1.0;
#if (ZARNEL_SHAPES & (ZARNEL_LOCAL_SHAPES | 0x20)) != 0
    vec2 half_ = v_size * 0.5;
    vec2 p = (v_uv - vec2(0.5)) * v_size;
    float radius = min(half_.x, half_.y);
#endif
#if (ZARNEL_SHAPES & ZARNEL_LOCAL_SHAPES) != 0
    // The size of a pixel in local units. Taken here, before any branch:
    // GLSL leaves derivatives inside non-uniform control flow undefined.
    vec2 fw = fwidth(p);
    float px = max(0.5 * (fw.x + fw.y), 1e-6);
#endif
#if (ZARNEL_SHAPES & 0x100) != 0
    // Across a ribbon v runs 0..1: its change over a pixel.
    float pv = max(fwidth(v_uv.y), 1e-6);
#endif
#if (ZARNEL_SHAPES & 0x2) != 0
    if (shape == 1) a = cover(sdBox(p, half_), px);
#endif
#if (ZARNEL_SHAPES & 0x4) != 0
    if (shape == 2) a = cover(length(p) - radius, px);
#endif
#if (ZARNEL_SHAPES & 0x8) != 0
    if (shape == 3) {
        float t = clamp(v_shape.y, 0.0, 1.0) * radius;
        a = cover(abs(length(p) - (radius - 0.5 * t)) - 0.5 * t, px);
    }
#endif
#if (ZARNEL_SHAPES & 0x10) != 0
    if (shape == 4) a = cover(sdRoundBox(p, half_, clamp(v_shape.z, 0.0, 1.0) * radius), px);
#endif
#if (ZARNEL_SHAPES & 0x20) != 0
    if (shape == 5) {
        float soft = clamp(v_shape.w, 0.001, 1.0);
        float r = length(p) / max(radius, 1e-6);
        a = 1.0 - smoothstep(1.0 - soft, 1.0, r);
    }
#endif
#if (ZARNEL_SHAPES & 0x40) != 0
    if (shape == 6) {
        float outer = sdRoundBox(p, half_, max(v_shape.z, 0.0));
        a = cover(max(outer, -(outer + max(v_shape.y, 0.0))), px);
    }
#endif
#if (ZARNEL_SHAPES & 0x100) != 0
    // The ramp lies inside the geometry, which ends at the sides.
    if (shape == 8) a = clamp((0.5 - abs(v_uv.y - 0.5)) / pv, 0.0, 1.0);
#endif
#if defined(ZARNEL_TEXTURED) && (ZARNEL_SHAPES & 0x80) != 0
    if (shape == 7) {
        // Glyph uv are atlas texels, so an atlas that grows moves no glyph.
        a = texture(u_texture, v_uv / vec2(textureSize(u_texture, 0))).r;
    }
#endif
    vec4 c = vec4(v_color.rgb, v_color.a * a);
    if (c.a <= u_alphaClip && u_alphaClip > 0.0) discard;
    fragColor = c;
}
