// Ghost areas: a pale fill crossed by diagonal stripes that keep their world
// spacing whatever the object's size. Parameters: "_scale" (the object's
// world scale, x and y), "_rotation" (stripe angle, degrees), "_Offset"
// (pattern shift, world units), "_stripeWidth" (world units; 0 means 0.15).
// Colour and alpha come from the renderer and the material's main colour.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec4 _scale;
uniform float _rotation;
uniform vec4 _Offset;
uniform float _stripeWidth;

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 size = vec2(_scale.x == 0.0 ? 1.0 : abs(_scale.x), _scale.y == 0.0 ? 1.0 : abs(_scale.y));
    vec2 world = (v_uv - vec2(0.5)) * size + _Offset.xy;
    float angle = radians(_rotation);
    float across = world.x * cos(angle) + world.y * sin(angle);
    float width = _stripeWidth > 0.0 ? _stripeWidth : 0.15;
    float phase = across / (2.0 * width);
    float w = max(fwidth(phase), 1e-6);
    // Distance to the nearest stripe edge, in cells; smooth over one pixel.
    float f = abs(fract(phase) - 0.5) - 0.25;
    float stripe = clamp(0.5 - f / w, 0.0, 1.0);
    float alpha = mix(0.35, 1.0, stripe);
    // The quad's own edges ramp over the pixel inside them.
    vec2 edge = min(v_uv, vec2(1.0) - v_uv) / max(fwidth(v_uv), vec2(1e-6));
    alpha *= clamp(min(edge.x, edge.y), 0.0, 1.0);
    fragColor = vec4(v_color.rgb, v_color.a * alpha);
}
