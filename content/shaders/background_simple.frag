// The default background: the tint as a slow vertical gradient, one noise
// layer, cheap enough for any phone. Same parameters as background.frag.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec4 _effectColor;
uniform float _effectSpeed;
uniform float _effectSeed;
uniform vec4 _Time;

layout(location = 0) out vec4 fragColor;

void main() {
    float wave = 0.5 + 0.5 * sin(v_uv.y * 3.0 + _Time.x * _effectSpeed + _effectSeed);
    vec3 c = _effectColor.rgb * mix(0.25, 0.55, wave * (0.6 + 0.4 * v_uv.y));
    fragColor = vec4(c * v_color.rgb, v_color.a);
}
