// The floor under the game's start-up: a bare SDL2 + OpenGL 3.3 program that
// opens a window and presents one cleared frame, with no engine in the way.
// Prints one JSON object: time from process start (kernel start time, 10 ms
// resolution) and from main() to the first presented frame, and peak RSS.
//
// Run: SDL_VIDEODRIVER=offscreen ./bench_floor_gl   (offscreen is the
// default when no display is set). Plain main(), not Google Benchmark: the
// figure is a one-shot start-up time.
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Seconds since boot at which this process started, from /proc/self/stat.
double ProcessStartSinceBoot() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name may hold spaces; fields resume after its closing ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1.0;
    std::istringstream rest(stat.substr(close + 2));
    std::string field;
    // Field 3 is the state; starttime is field 22.
    for (int i = 3; i < 22 && rest >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(rest >> ticks)) return -1.0;
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double NowSinceBoot() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

int main() {
    const auto mainStart = std::chrono::steady_clock::now();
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
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI);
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
    SDL_GL_SwapWindow(window);
    // Presented means the driver has finished the frame, not just queued it.
    glFinish();
    const auto firstFrame = std::chrono::steady_clock::now();
    const double sinceProcessStart = NowSinceBoot() - ProcessStartSinceBoot();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double fromMain = std::chrono::duration<double, std::milli>(firstFrame - mainStart).count();
    std::printf(
        "{\"bench\": \"floor_gl\", \"video_driver\": \"%s\", \"renderer\": \"%s\", \"drawable\": [%d, %d], "
        "\"process_start_to_first_frame_ms\": %.1f, \"main_to_first_frame_ms\": %.1f, \"peak_rss_kib\": %ld}\n",
        SDL_GetCurrentVideoDriver(), reinterpret_cast<const char*>(glGetString(GL_RENDERER)), w, h,
        sinceProcessStart * 1000.0, fromMain, usage.ru_maxrss);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
