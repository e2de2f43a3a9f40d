// The default background's vertex stage. Everything of the picture that is
// affine in the screen position — the lattice point with its seed and
// drift, the tint with the vertical light — is computed at the quad's four
// corners and interpolated, which is exact for affine values and leaves the
// fragment stage little more than its one noise lookup.
//
// Parameters as in background_simple.frag. Positions are world units; the
// screen point comes back from clip space, so the picture is pinned to the
// screen (a camera zoom does not zoom it) and is the same at any resolution.
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec4 a_color;

uniform mat4 u_worldToClip;
uniform vec4 _effectColor;
uniform float _effectSize;
uniform float _effectSeed;
uniform float _effectPhase;
uniform vec4 _ScreenParams;

out vec2 v_lattice;  // lattice point, drift included
out vec3 v_tint;     // tint x vertex colour x the vertical light
out float v_alpha;
out float v_reach;   // the longest shadow, pixels

void main() {
    gl_Position = u_worldToClip * vec4(a_position, 1.0);
    vec2 pixel = (gl_Position.xy / gl_Position.w * 0.5 + 0.5) * _ScreenParams.xy;
    // Screen widths from the centre.
    vec2 uv = (pixel - 0.5 * _ScreenParams.xy) * _ScreenParams.z;
    float cells = max(_effectSize, 0.5) * 0.5;
    // Turned 24 degrees so no layer edge runs along the screen; the drift
    // moves whole 64-cell periods while the phase runs once through
    // BackgroundManager::kPhasePeriod (320), so the wrap never shows.
    v_lattice = mat2(0.9135, 0.4067, -0.4067, 0.9135) * uv * cells + vec2(1.7, 1.1) * _effectSeed +
                vec2(0.6, 0.2) * _effectPhase;
    // Brighter towards the top.
    v_tint = _effectColor.rgb * a_color.rgb * (0.92 + 0.09 * uv.y);
    v_alpha = a_color.a;
    // Shadows fall straight down, at most 1.2 % of the screen's width.
    v_reach = 0.012 * _ScreenParams.x;
}
