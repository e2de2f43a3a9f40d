// The aim guide: a row of round dots along a line. The line's uv runs 0..1
// along its length (x) and across its width (y); "_tiling" (x, y, offset x,
// offset y) repeats the pattern, one dot per cell, so with x = length / width
// the dots stay round at any length.
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform vec4 _tiling;
uniform float _dotSize;  // dot diameter as a fraction of the cell; 0 means 0.6

layout(location = 0) out vec4 fragColor;

void main() {
    vec2 tiling = _tiling.xy;
    if (tiling.x == 0.0) tiling.x = 1.0;
    if (tiling.y == 0.0) tiling.y = 1.0;
    vec2 cellPos = v_uv * tiling + _tiling.zw;
    // Pixel size in cell units, taken from the continuous coordinate: fract
    // jumps at every cell edge.
    vec2 fw = fwidth(cellPos);
    float w = max(0.5 * (fw.x + fw.y), 1e-6);
    vec2 cell = fract(cellPos) - vec2(0.5);
    float size = _dotSize > 0.0 ? _dotSize : 0.6;
    float d = length(cell) - 0.5 * size;
    float a = clamp(0.5 - d / w, 0.0, 1.0);
    fragColor = vec4(v_color.rgb, v_color.a * a);
}
