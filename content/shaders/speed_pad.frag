// Speed pads: rows of chevrons that stream the way the pad pushes, over a
// pale fill with a bright rim. Parameters: "_angle" (push direction in the
// pad's own axes, degrees, 90 = towards its local +y, the prefab's
// forceAngle), "_speed" (rows per second; 0 means 0.8), "_cells" (rows per
// screen height; 0 means 16). The pattern keeps its on-screen size whatever
// the pad's scale: the pad's size in pixels is read from how fast uv
// changes per pixel. Colour and alpha come from the renderer and the
// material's main colour; animates on _Time.x (game seconds, so it freezes
// in a pause and slows in slow motion, like the push).
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform float _angle;
uniform float _speed;
uniform float _cells;
uniform vec4 _Time;
uniform vec4 _ScreenParams;

layout(location = 0) out vec4 fragColor;

void main() {
    // Derivatives first, outside any branch.
    vec2 gu = vec2(dFdx(v_uv.x), dFdy(v_uv.x));
    vec2 gv = vec2(dFdx(v_uv.y), dFdy(v_uv.y));
    vec2 sizePx = vec2(1.0 / max(length(gu), 1e-6), 1.0 / max(length(gv), 1e-6));
    float cells = _cells > 0.0 ? _cells : 16.0;
    float period = max(_ScreenParams.y, 1.0) / cells;  // pixels per chevron row
    vec2 p = (v_uv - vec2(0.5)) * sizePx / period;      // centred, in rows

    float a = radians(_angle);
    vec2 dir = vec2(cos(a), sin(a));
    vec2 side = vec2(-dir.y, dir.x);
    float along = dot(p, dir);
    // Two rows wide per chevron, repeated across the pad: a herringbone.
    float across = (fract(dot(p, side) * 0.5 + 0.5) - 0.5) * 2.0;
    float speed = _speed > 0.0 ? _speed : 0.8;
    // Tips lead: the centre of each chevron is furthest along the push.
    float phase = along + abs(across) * 0.55 - _Time.x * speed;
    float w = max(fwidth(phase), 1e-4);
    float f = fract(phase);
    // A band of 0.3 of a row, smoothed over one pixel at both edges.
    float band = clamp(0.5 - (f - 0.3) / w, 0.0, 1.0) * clamp(0.5 + f / w, 0.0, 1.0);

    // Rim: two pixels at the pad's edge.
    vec2 edgePx = min(v_uv, vec2(1.0) - v_uv) * sizePx;
    float rim = clamp(2.5 - min(edgePx.x, edgePx.y), 0.0, 1.0);

    float alpha = max(mix(0.16, 0.7, band), 0.9 * rim);
    // The pad's outer edge ramps over the pixel inside it.
    alpha *= clamp(min(edgePx.x, edgePx.y), 0.0, 1.0);
    fragColor = vec4(v_color.rgb, v_color.a * alpha);
}
