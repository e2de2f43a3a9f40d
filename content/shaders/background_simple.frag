// The default background: three flat layers of the tint drifting slowly,
// each casting a short soft shadow on the one below — the picture family of
// background.frag from a single noise lookup per pixel, cheap enough for
// any phone. Layer edges and shadows come from the field's screen-space
// slope (dFdx/dFdy), not from more lookups; the affine part of the picture
// is done per vertex (background_simple.vert).
//
// Parameters: _effectColor (tint), _effectSize (pattern scale: lattice
// cells across the screen's width x 2), _effectSeed (where in the pattern
// we are; a glide of the seed slides to another place), _effectPhase
// (travel so far: the background manager integrates _effectSpeed over game
// time, so a change of speed never jumps the picture). Keep corner(),
// noise(), the lattice and the palette in step with background.frag.
precision highp float;

in vec2 v_lattice;
in vec3 v_tint;
in float v_alpha;
in float v_reach;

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
    float n = noise(v_lattice);

    // Field units per pixel (an L1 slope: a touch softer than the true
    // length, at a fraction of its cost).
    float gy = dFdy(n);
    float slope = max(abs(dFdx(n)) + abs(gy), 1e-6);
    // Layers cover the field above 0.36, 0.50 and 0.64. `up` is the first
    // layer that does not cover this pixel (picked half a pixel early, so
    // its edge is anti-aliased and its shadow fades out under that edge
    // instead of stopping at a pixel); `gap` is how far below its edge the
    // pixel lies, in field units, and `cover` how much of the pixel it
    // covers all the same.
    float b = (n - 0.36) * (1.0 / 0.14);
    float up = max(floor(b - slope * (0.5 / 0.14)) + 1.0, 0.0);
    float valid = step(up, 2.0);  // there is a layer above at all
    float gap = (up - b) * 0.14;
    float cover = clamp(0.5 - gap / slope, 0.0, 1.0) * valid;
    float tone = min(up, 3.0) + cover;
    // The layer above shades this pixel if it lies within the shadow's
    // reach straight below the edge (longest where the edge runs level).
    float shadow = (valid - cover) * clamp(1.0 - gap / (v_reach * max(gy, 0.0) + slope), 0.0, 1.0);

    fragColor = vec4(v_tint * ((0.11 + 0.055 * tone) * (1.0 - 0.3 * shadow)), v_alpha);
}
