#include "engine/app/AppWindow.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/storage/Folders.h"

namespace engine {
namespace {
bool IsInvisibleDriver(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

// SDL_VIDEODRIVER (or the hint) may list several drivers, comma-separated.
bool Requested(std::string_view driver) {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!asked) asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    std::string_view list = asked;
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        if (list.substr(0, comma) == driver) return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}
}  // namespace

std::unique_ptr<AppWindow> AppWindow::Open(int width, int height, std::string* error, bool* noDisplay) {
    if (noDisplay) *noDisplay = false;
    SdlTouchInput::ConfigureHints();
    std::unique_ptr<AppWindow> app(new AppWindow());
    // Video is started here, not by the window, so that "no display" is told
    // apart from a display without a usable OpenGL.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (noDisplay) *noDisplay = true;
            if (error) *error = SDL_GetError();
            return nullptr;
        }
        app->ownsVideo_ = true;
    }
    // With no display SDL falls back to its drivers that show nothing; a
    // window nobody sees is only what was asked for when it was asked by name.
    if (const char* driver = SDL_GetCurrentVideoDriver(); driver && IsInvisibleDriver(driver) && !Requested(driver)) {
        if (noDisplay) *noDisplay = true;
        if (error)
            *error = std::string("no X11 or Wayland display found (SDL fell back to its '") + driver + "' driver)";
        return nullptr;
    }
    WindowConfig config;
    config.width = width;
    config.height = height;
    config.iconPng = (AudioClip::GeneratedRoot() / "icons/hicolor/256x256/apps/zarnel.png").string();
    app->window_ = Window::Create(config, error);
    if (!app->window_) return nullptr;
    // The size asked for is drawable pixels; a high-DPI window counts points.
    const float density = app->window_->PixelDensity();
    if (density > 0.f && std::abs(density - 1.f) > 0.01f) {
        SDL_SetWindowSize(app->window_->Native(), static_cast<int>(std::lround(width / density)),
                          static_cast<int>(std::lround(height / density)));
        app->window_->SyncScreen();
    }
    std::string glError;
    // Linked programs are kept in the cache folder between runs (none
    // without a home folder).
    const std::filesystem::path cache = Folders::Cache();
    std::unique_ptr<Renderer> gl = Renderer::CreateGl(&glError, cache.empty() ? cache : cache / "programs");
    if (!gl) {
        if (error) *error = "the OpenGL renderer could not start: " + glError;
        return nullptr;
    }
    Renderer::Use(std::move(gl));
    return app;
}

AppWindow::~AppWindow() {
    // The GL backend goes while its context still exists.
    if (window_) Renderer::Use(nullptr);
    window_.reset();
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 AppWindow::DrawableSize() const { return window_->DrawableSize(); }

void AppWindow::Swap() { window_->Swap(); }

void AppWindow::FinishFrames() { glFinish(); }

void AppWindow::Pump(bool wait, int waitMs) {
    SDL_Event event;
    if (wait) {
        if (!SDL_WaitEventTimeout(&event, waitMs)) return;
        Handle(event);
    }
    while (SDL_PollEvent(&event)) Handle(event);
}

void AppWindow::Handle(const SDL_Event& event) {
    if (event.type == SDL_QUIT) {
        quit_ = true;
        return;
    }
    const bool touchEvent =
        event.type == SDL_FINGERDOWN || event.type == SDL_FINGERUP || event.type == SDL_FINGERMOTION;
    if (touchEvent && !liveTouches_) return;
    if (touches_.Handle(event, window_->DrawableSize())) return;
    if (event.type != SDL_WINDOWEVENT) return;
    using E = AppLifecycle::WindowEvent;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            window_->SyncScreen();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            events_.push_back(E::Minimised);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            events_.push_back(E::Restored);
            window_->SyncScreen();
            break;
        case SDL_WINDOWEVENT_HIDDEN:
            events_.push_back(E::Hidden);
            break;
        case SDL_WINDOWEVENT_SHOWN:
            events_.push_back(E::Shown);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events_.push_back(E::FocusLost);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            events_.push_back(E::FocusGained);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quit_ = true;
            break;
        default:
            break;
    }
}

std::vector<AppLifecycle::WindowEvent> AppWindow::TakeWindowEvents() {
    std::vector<AppLifecycle::WindowEvent> out;
    out.swap(events_);
    return out;
}

}  // namespace engine
