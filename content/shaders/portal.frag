// Portals: a flat elliptical mouth (inscribed in its quad) with a bright
// rim and rings that pulse outwards from its centre line. Parameters:
// "_speed" (rings per second; 0 means 0.5), "_rings" (rings across the
// mouth's half height; 0 means 3). Colour and alpha come from the renderer
// and the material's main colour; animates on _Time.x (game seconds).
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform float _speed;
uniform float _rings;
uniform vec4 _Time;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 q = (v_uv - vec2(0.5)) * 2.0;  // -1..1 across the quad
    float d = length(q);                // 1 on the ellipse
    float w = max(fwidth(d), 1e-5);
    float speed = _speed > 0.0 ? _speed : 0.5;
    float rings = _rings > 0.0 ? _rings : 3.0;
    float phase = d * rings - _Time.x * speed;
    float pw = max(fwidth(phase), 1e-4);
    float f = abs(fract(phase) - 0.5);
    float ring = clamp(0.5 - (f - 0.2) / pw, 0.0, 1.0);

    float inside = clamp((1.0 - d) / w + 0.5, 0.0, 1.0);
    float rim = clamp(1.0 - abs(d - 1.0 + 2.5 * w) / (2.0 * w), 0.0, 1.0);
    float alpha = max(mix(0.25, 0.65, ring) * (0.55 + 0.45 * d) * inside, rim);
    fragColor = vec4(v_color.rgb, v_color.a * alpha);
}
