/*
 * Opens the SDL window with its OpenGL context and passes its pixel size on to Screen. Create
 * works in a fixed order: video subsystem, context attributes, window, icon, context, first Screen
 * sync. What it acquires goes into the Window object at once, so an early return leaves the
 * cleanup to the destructor, which undoes the steps in reverse.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/render/SanitizerHooks.h"
#include "engine/render/Screenshot.h"

namespace engine {
namespace {

void SetIcon(SDL_Window* window, const std::string& png) {
    RgbaImage image;
    std::string why;
    if (!Screenshot::ReadPng(png, image, &why)) {
        Log::EngineWarning("no window icon: " + why);
        return;
    }
    // The surface borrows the pixels of `image` instead of copying them, so `image` has to outlive
    // it. The pitch is in bytes per row: a 64-pixel-wide icon gives 256.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                              image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        Log::EngineWarning(std::string("no window icon: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
    SDL_FreeSurface(surface);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowConfig& config, std::string* error) {
    // The SDL message is read before the caller's return destroys `w`, whose destructor makes
    // further SDL calls.
    auto fail = [error](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    std::unique_ptr<Window> w(new Window());
    // Video that was already running is left running at the end; the destructor stops it only if
    // it was started here.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video could not start");
        w->ownsVideo_ = true;
    }
    // The attributes must be in place before SDL_CreateWindow, which chooses the pixel format by
    // them. The reset drops values set earlier, such as multisampling, which is not written below
    // when `samples` is 0.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // Sprite masks live in the stencil buffer; nothing uses depth.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    if (config.samples > 0) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, config.samples);
    }

    Uint32 flags = SDL_WINDOW_OPENGL;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.highDpi) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // SDL 2.26 takes the class from these variables (else the binary's
    // name) when it creates the window; set them so a renamed binary still
    // matches its desktop entry.
    if (!config.windowClass.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", config.windowClass.c_str(), 1);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", config.windowClass.c_str(), 1);
    }
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                  config.height, flags);
    if (!w->window_) return fail("the window could not be created");
    if (!config.iconPng.empty()) SetIcon(w->window_, config.iconPng);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) return fail("no OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_)) != 0)
        return fail("the OpenGL context could not be made current");
    // The frame loop paces itself at 60 fps; vsync would fight it.
    SDL_GL_SetSwapInterval(0);
    PinGlDriverModules();
    w->SyncScreen();
    return w;
}

// The context goes before its window and the video subsystem last. The checks let this run on a
// Window whose Create stopped halfway.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

// Measured on the width alone: 1080 pixels across 540 points give 2. A width of 0 points gives 1
// instead of a division by zero.
float Window::PixelDensity() const {
    int points = 0, h = 0;
    SDL_GetWindowSize(window_, &points, &h);
    const glm::ivec2 pixels = DrawableSize();
    return points > 0 ? static_cast<float>(pixels.x) / static_cast<float>(points) : 1.f;
}

void Window::SyncScreen() const {
    const glm::ivec2 size = DrawableSize();
    Screen::SetSize(size.x, size.y);
    Screen::SetDpiScale(PixelDensity());
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine
