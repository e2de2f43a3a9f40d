// Black holes: a disc (inscribed in its quad) of spiral rings that wind in
// towards a dark core, the way the hole pulls. Parameters: "_speed" (rings
// per second drawn inwards; 0 means 0.6), "_cells" (rings per screen height;
// 0 means 18), "_arms" (spiral arms; 0 means 3). The rings keep their
// on-screen spacing whatever the hole's scale (its size in pixels is read
// from how fast uv changes per pixel). Colour and alpha come from the
// renderer and the material's main colour; animates on _Time.x (game
// seconds).
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform float _speed;
uniform float _cells;
uniform float _arms;
uniform vec4 _Time;
uniform vec4 _ScreenParams;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 gu = vec2(dFdx(v_uv.x), dFdy(v_uv.x));
    vec2 gv = vec2(dFdx(v_uv.y), dFdy(v_uv.y));
    vec2 sizePx = vec2(1.0 / max(length(gu), 1e-6), 1.0 / max(length(gv), 1e-6));
    vec2 p = (v_uv - vec2(0.5)) * sizePx;  // pixels from the centre
    float r = length(p);
    float radius = 0.5 * min(sizePx.x, sizePx.y);
    float x = clamp(r / max(radius, 1.0), 0.0, 1.0);  // 0 at the centre, 1 at the rim

    float cells = _cells > 0.0 ? _cells : 18.0;
    float period = max(_ScreenParams.y, 1.0) / cells;
    float arms = _arms > 0.0 ? floor(_arms) : 3.0;
    float speed = _speed > 0.0 ? _speed : 0.6;
    // Rings move inwards as time grows; the angle term winds them into arms.
    float phase = r / period + atan(p.y, p.x) * arms / 6.2831853 + _Time.x * speed;
    // The phase's pixel width from its analytic gradient: fwidth(phase)
    // would blow up along atan's seam (a whole number of arms keeps the
    // phase itself continuous there, its derivative not).
    vec2 px = dFdx(p), py = dFdy(p);
    float rr = max(r * r, 1e-4);
    float k = arms / 6.2831853;
    float dx = dot(p, px) / max(r, 1e-2) / period + k * (p.x * px.y - p.y * px.x) / rr;
    float dy = dot(p, py) / max(r, 1e-2) / period + k * (p.x * py.y - p.y * py.x) / rr;
    float w = max(abs(dx) + abs(dy), 1e-4);
    float f = abs(fract(phase) - 0.5);
    float ring = clamp(0.5 - (f - 0.18) / w, 0.0, 1.0);

    float disc = clamp(radius - r + 0.5, 0.0, 1.0);       // the disc's edge, one pixel soft
    float rim = clamp(2.5 - abs(radius - 1.5 - r), 0.0, 1.0);  // a bright line at the edge
    float core = 1.0 - smoothstep(0.12, 0.3, x);           // the dark centre

    // Rings brighten towards the core, where the pull is felt hardest.
    float glow = mix(0.12, 0.8, ring) * mix(1.0, 0.45, x);
    vec3 rgb = mix(v_color.rgb, vec3(0.0), core);
    float alpha = max(max(glow, 0.95 * core), 0.9 * rim) * disc;
    fragColor = vec4(rgb, v_color.a * alpha);
}
