// The high-definition background's vertex stage: as background_simple.vert,
// everything affine in the screen position is computed at the quad's
// corners and interpolated (exact for affine values) — the lattice points of
// the layers, of their second octave, of the warp and of the glow, and the
// tint with the vertical light.
//
// Parameters as in background.frag. Every drift moves a whole number of
// 64-cell periods while the phase runs once through
// BackgroundManager::kPhasePeriod (320), so the wrap never shows.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;

uniform mat4 u_worldToClip;
uniform vec4 _effectColor;
uniform float _effectSize;
uniform float _effectSeed;
uniform float _effectPhase;
uniform vec4 _ScreenParams;

out vec2 v_lattice;  // the layers' lattice point, drift included
out vec2 v_octave;   // the same, turned 26.6 degrees and scaled 2.24 (whole numbers, so it wraps too)
out vec2 v_warp;     // the warp's lattice point
out vec2 v_glow;     // the glow's lattice point
out vec2 v_uv;       // screen widths from the centre (the vignette)
out vec3 v_tint;     // tint x vertex colour x the vertical light
out float v_alpha;
out float v_reach;   // the longest shadow, pixels
out float v_rim;     // the widest rim, pixels

void main() {
    gl_Position = u_worldToClip * vec4(a_position, 1.0);
    vec2 pixel = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * _ScreenParams.xy;
    vec2 uv = (pixel - 0.5 * _ScreenParams.xy) * _ScreenParams.z;
    float cells = max(_effectSize, 0.5) * 0.5;
    vec2 base = mat2(0.9135, 0.4067, -0.4067, 0.9135) * uv * cells + vec2(1.7, 1.1) * _effectSeed;
    v_lattice = base + vec2(0.6, 0.2) * _effectPhase;
    v_octave = mat2(2.0, 1.0, -1.0, 2.0) * v_lattice;
    v_warp = base * 0.5 + vec2(0.4, 0.2) * _effectPhase + 17.0;
    v_glow = uv * 1.2 + vec2(0.2, 0.4) * _effectPhase + 0.5 * _effectSeed + 41.0;
    v_uv = uv;
    v_tint = _effectColor.rgb * a_color.rgb * (0.92 + 0.09 * uv.y);
    v_alpha = a_color.a;
    v_reach = 0.02 * _ScreenParams.x;
    v_rim = 0.003 * _ScreenParams.x;
}
