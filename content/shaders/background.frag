// The animated background (high-effect): soft blobs of the tint drifting
// over a darker base. Parameters: "_effectColor" (tint), "_effectSpeed"
// (drift per second), "_effectSize" (blobs across the screen's width),
// "_effectSeed" (picks the pattern). Fills its quad whatever the sprite.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec4 _effectColor;
uniform float _effectSpeed;
uniform float _effectSize;
uniform float _effectSeed;
uniform vec4 _Time;
uniform vec4 _ScreenParams;

layout(location = 0) out vec4 fragColor;

float hash(vec2 p) {
    p = fract(p * vec2(123.34, 456.21) + _effectSeed * 0.137);
    p += dot(p, p + 45.32);
    return fract(p.x * p.y);
}

float noise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1.0, 0.0)), u.x), mix(hash(i + vec2(0.0, 1.0)), hash(i + vec2(1.0, 1.0)), u.x),
               u.y);
}

void main() {
    float aspect = _ScreenParams.y > 0.0 ? _ScreenParams.y / _ScreenParams.x : 1.0;
    float size = _effectSize > 0.0 ? _effectSize : 9.0;
    vec2 p = vec2(v_uv.x, v_uv.y * aspect) * size * 0.25;
    float t = _Time.x * _effectSpeed;
    float n = 0.0;
    float amp = 0.55;
    for (int i = 0; i < 4; ++i) {
        n += amp * noise(p + vec2(t, -0.7 * t) * float(i + 1));
        p *= 2.03;
        amp *= 0.5;
    }
    vec3 base = _effectColor.rgb * 0.25;
    vec3 lit = _effectColor.rgb * 0.75;
    vec3 c = mix(base, lit, smoothstep(0.35, 0.85, n));
    fragColor = vec4(c * v_color.rgb, v_color.a);
}
