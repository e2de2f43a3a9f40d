// The floor under the game's start-up: a bare SDL2 + OpenGL 3.3 program that
// opens a window and presents one cleared frame, with no engine in the way
// and nothing asked of the window beyond what any GL program asks (no
// stencil buffer, no high-DPI drawable). Prints one JSON object: the
// CLOCK_MONOTONIC instant the frame was presented (for bench_startup, which
// timed the spawn), the time from main() to it, and peak RSS.
//
//   SDL_VIDEODRIVER=offscreen ./bench_floor_gl [--size WxH] [--draw]
//
// --draw also draws what the cheapest textured 2D frame must: one small
// program (a vertex and a fragment shader that samples a texture), one
// blended triangle over the whole window. On a software renderer the first
// draw of any shader wakes its compiler (Mesa's llvmpipe: LLVM, some 15 MiB
// of code and heap), which a cleared frame never does; this floor shows how
// much of the game's start is that price, paid by anything that draws.
//
// (offscreen is the default when no display is set). Plain main(), not
// Google Benchmark: the figure is a one-shot start-up time.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
out vec2 uv;
void main() {
    uv = position * 0.5 + 0.5;
    gl_Position = vec4(position, 0.0, 1.0);
}
)";
const char* kFragment = R"(#version 330 core
in vec2 uv;
uniform sampler2D image;
out vec4 color;
void main() { color = texture(image, uv) * vec4(1.0, 1.0, 1.0, 0.5); }
)";

GLuint Compile(GLenum kind, const char* source) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// One blended, textured triangle over the window; false when the program
// does not link.
bool DrawOnce() {
    const GLuint program = glCreateProgram();
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertex), fs = Compile(GL_FRAGMENT_SHADER, kFragment);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    const unsigned char texel[4] = {255, 200, 100, 255};
    GLuint texture = 0, vao = 0, vbo = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    const float corners[] = {-1.f, -1.f, 3.f, -1.f, -1.f, 3.f};
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return true;
}

double Monotonic() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main(int argc, char** argv) {
    const double mainStart = Monotonic();
    int width = 540, height = 960;
    bool draw = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc &&
            std::sscanf(argv[i + 1], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) {
            ++i;
        } else if (std::strcmp(argv[i], "--draw") == 0) {
            draw = true;
        } else {
            std::fprintf(stderr, "usage: bench_floor_gl [--size WxH] [--draw]\n");
            return 2;
        }
    }
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL video could not start: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, SDL_WINDOW_OPENGL);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    glViewport(0, 0, w, h);
    glClearColor(0.1f, 0.1f, 0.15f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (draw && !DrawOnce()) {
        std::fprintf(stderr, "the floor's program did not link\n");
        return 1;
    }
    SDL_GL_SwapWindow(window);
    // Presented means the driver has finished the frame, not just queued it.
    glFinish();
    const double firstFrame = Monotonic();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"bench\": \"%s\", \"video_driver\": \"%s\", \"renderer\": \"%s\", \"drawable\": [%d, %d], "
        "\"firstFrameMonotonic\": %.6f, \"main_to_first_frame_ms\": %.2f, \"peak_rss_kib\": %ld}\n",
        draw ? "floor_gl_draw" : "floor_gl", SDL_GetCurrentVideoDriver(),
        reinterpret_cast<const char*>(glGetString(GL_RENDERER)), w, h, firstFrame, (firstFrame - mainStart) * 1000.0,
        usage.ru_maxrss);
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
