#pragma once
// Window: the game's one SDL window with its OpenGL 3.3 core context.
//
// Sizes: `width`/`height` in the config are window points; everything the
// renderer reads is drawable pixels (DrawableSize), which differ on high-DPI
// screens by PixelDensity(). Vsync is off: the frame loop paces itself.
// Works under SDL's `offscreen` video driver (EGL on Mesa, no X server) and
// under Xvfb. The app creates it, keeps Screen in step with SyncScreen()
// after every resize, and calls Swap() once per frame after rendering.
// Main thread only.
#include <glm/vec2.hpp>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {

struct WindowConfig {
    int width = 540, height = 960;
    bool resizable = true, highDpi = true, hidden = false;
    std::string title = "Zarnel";
    // Multisample samples per pixel of the window's buffer; 0: none. The
    // game draws its edges anti-aliased itself; benchmarks compare.
    int samples = 0;
    // The window class (X11 WM_CLASS, Wayland app id) a desktop matches the
    // installed zarnel.desktop by (its StartupWMClass).
    std::string windowClass = "zarnel";
    // An RGBA PNG shown as the window's icon; a missing or unreadable file
    // is one warning and no icon, never a failed start.
    std::string iconPng;
};

class Window {
public:
    // nullptr with `*error` filled when SDL video, the window or a 3.3 core
    // context cannot be had. The context is current on return.
    static std::unique_ptr<Window> Create(const WindowConfig& config, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Drawable pixels (SDL_GL_GetDrawableSize).
    glm::ivec2 DrawableSize() const;
    // Drawable pixels per window point: 1 on ordinary screens, 2 on most high-DPI ones.
    float PixelDensity() const;
    // Copies the drawable size and pixel density into Screen; call after
    // creation (Create does it once) and on every size change.
    void SyncScreen() const;
    void Swap();
    SDL_Window* Native() const { return window_; }

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool ownsVideo_ = false;   // this window initialised SDL's video subsystem
};

}  // namespace engine
