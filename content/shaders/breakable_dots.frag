// Breakable rectangles: a solid rim around a field of round dots (coloured
// breakables) or around a plate punched with round holes (plain breakables,
// "_invert" 1), so a breakable reads apart from a colour changer's framed
// solid fill and a ghost's stripes by pattern as well as by hue.
//
// Parameters: "_scale" (the object's world scale, x and y), "_Offset"
// (pattern shift, world units), "_dotSpacing" (world units between dot
// centres; 0 means 0.3), "_dotRadius" (fraction of the spacing; 0 means
// 0.3), "_rim" (rim width, world units; 0 means 0.06), "_invert" (0 dots,
// 1 holes). Dots keep their world size whatever the rectangle's size.
// Colour and alpha come from the renderer and the material's main colour.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec4 _scale;
uniform vec4 _Offset;
uniform float _dotSpacing;
uniform float _dotRadius;
uniform float _rim;
uniform float _invert;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 size = vec2(_scale.x == 0.0 ? 1.0 : abs(_scale.x), _scale.y == 0.0 ? 1.0 : abs(_scale.y));
    vec2 local = (v_uv - vec2(0.5)) * size;
    float spacing = _dotSpacing > 0.0 ? _dotSpacing : 0.3;
    float radius = (_dotRadius > 0.0 ? _dotRadius : 0.3) * spacing;
    float rim = _rim > 0.0 ? _rim : 0.06;

    // Distance to the nearest dot centre on a square grid centred on the
    // rectangle (a dot sits at its middle), world units.
    vec2 cell = (local + _Offset.xy) / spacing;
    vec2 nearest = (fract(cell + vec2(0.5)) - vec2(0.5)) * spacing;
    float d = length(nearest) - radius;
    // One pixel of smoothing, measured before any branch.
    float px = max(fwidth(d), 1e-6);
    float dot_ = clamp(0.5 - d / px, 0.0, 1.0);
    // Only whole dots: one whose disc would reach into the rim is left out.
    vec2 centreEdge = size * 0.5 - abs(local - nearest);
    dot_ *= step(rim + radius, min(centreEdge.x, centreEdge.y));
    float pattern = _invert > 0.5 ? 1.0 - dot_ : dot_;

    // Distance in from the nearest edge: the rim is always solid.
    vec2 edge = size * 0.5 - abs(local);
    float inside = min(edge.x, edge.y);
    float epx = max(fwidth(inside), 1e-6);
    float rimCover = clamp(0.5 - (inside - rim) / epx, 0.0, 1.0);

    // Dots on a faint fill; holes show a fainter trace of the plate.
    float base = _invert > 0.5 ? 0.15 : 0.2;
    float alpha = max(rimCover, mix(base, 1.0, pattern));
    // The plate's outer edge ramps over the pixel inside it.
    alpha *= clamp(inside / epx, 0.0, 1.0);
    fragColor = vec4(v_color.rgb, v_color.a * alpha);
}
