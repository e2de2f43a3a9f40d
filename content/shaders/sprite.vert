// The shared vertex stage: positions arrive in world units (renderers apply
// their full 3D transform on the CPU); one matrix per pass takes them to clip
// space. Every shader sees the same attributes and varyings.
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec2 a_size;

uniform mat4 u_worldToClip;

out vec2 v_uv;
out vec4 v_color;
out vec4 v_shape;
out vec2 v_size;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_shape = a_shape;
    v_size = a_size;
    gl_Position = u_worldToClip * vec4(a_position, 1.0);
}
