// The high-definition background: the layers of background_simple.frag
// drawn richer — four layers of the tint cut from a gently warped
// two-octave field, each casting a long soft shadow on the one below and lit
// along its top rim, over a slow glow of the tint, with a soft vignette.
// Four noise lookups per pixel; edges, shadows and rims come from the
// field's screen-space slope, and the affine part is done per vertex
// (background.vert).
//
// Parameters: _effectColor (tint), _effectSize (pattern scale: lattice
// cells across the screen's width x 2), _effectSeed (where in the pattern
// we are; a glide of the seed slides to another place), _effectPhase
// (travel so far: the background manager integrates _effectSpeed over game
// time, so a change of speed never jumps the picture). Keep corner(),
// noise(), the lattice and the palette in step with background_simple.frag.
precision highp float;

in vec2 v_lattice;
in vec2 v_octave;
in vec2 v_warp;
in vec2 v_glow;
in vec2 v_uv;
in vec3 v_tint;
in float v_alpha;
in float v_reach;
in float v_rim;

layout(location = 0) out vec4 fragColor;

// One corner's value, 0..1, from its two axis products.
float corner(uint v) {
    v ^= v >> 16;
    v *= 0x45d9f3bu;
    return float(v >> 8) * (1.0 / 16777216.0);
}

// Value noise (smooth cubic blend of lattice values, 0..1) on a lattice that
// repeats every 64 cells, so the manager's phase can wrap without a seam
// (BackgroundManager::kPhasePeriod). The four corner hashes share their
// per-axis products: a lookup costs about half of four separate hashes.
float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = p - i;
    vec2 u = f * f * (3.0 - 2.0 * f);
    uvec2 c0 = uvec2(ivec2(i) & 63);
    uvec2 c1 = (c0 + 1u) & 63u;
    uint x0 = c0.x * 0x9E3779B1u, x1 = c1.x * 0x9E3779B1u;
    uint y0 = c0.y * 0x85EBCA77u, y1 = c1.y * 0x85EBCA77u;
    float a = corner(x0 ^ y0);
    float b = corner(x1 ^ y0);
    float c = corner(x0 ^ y1);
    float d = corner(x1 ^ y1);
    return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

void main() {
    // A slow warp bends the outlines without moving the layers' masses.
    float w = noise(v_warp) * 6.2832;
    vec2 warp = 0.3 * vec2(cos(w), sin(w));
    float n = 0.78 * noise(v_lattice + warp) + 0.22 * noise(v_octave + mat2(2.0, 1.0, -1.0, 2.0) * warp);

    float gy = dFdy(n);
    float slope = max(abs(dFdx(n)) + abs(gy), 1e-6);
    // Four layers over 0.34, 0.44, 0.54 and 0.64; `up`, `gap` and `cover`
    // as in background_simple.frag. The layer this pixel lies on (`on`,
    // picked half a pixel late) is lit along its top rim.
    float b = (n - 0.34) * 10.0;
    float halfPx = slope * 5.0;
    float up = max(floor(b - halfPx) + 1.0, 0.0);
    float valid = step(up, 3.0);
    float gap = (up - b) * 0.1;
    float cover = clamp(0.5 - gap / slope, 0.0, 1.0) * valid;
    float tone = min(up, 4.0) + cover;
    float shadow = (valid - cover) * clamp(1.0 - gap / (v_reach * max(gy, 0.0) + slope), 0.0, 1.0);
    float on = min(floor(b + halfPx), 3.0);
    float rise = (b - on) * 0.1;  // field units above the edge of the layer the pixel lies on
    float rimWidth = v_rim * max(-gy, 0.0);
    float rim = clamp(0.5 + rise / slope, 0.0, 1.0) * clamp(1.0 - rise / (rimWidth + 0.5 * slope), 0.0, 1.0) *
                step(0.0, on) * clamp(rimWidth / slope, 0.0, 1.0);

    // The glow: a wide, slow light under every layer.
    float glow = noise(v_glow);

    float light = (0.095 + 0.05 * tone + 0.045 * glow) * (1.0 - 0.35 * shadow) + 0.035 * rim;
    // A soft vignette holds the eye on the play field.
    light *= 1.0 - 0.22 * dot(v_uv, v_uv);
    vec3 c = v_tint * light;
    // Dither: the glow's dark gradients would band on 8-bit screens.
    c += (fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715)))) - 0.5) / 255.0;
    fragColor = vec4(c, v_alpha);
}
