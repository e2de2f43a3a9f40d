#pragma once
// AppWindow: the desktop platform of a window session — SDL video, the game
// window with its GL renderer, and the event pump.
//
// The pump is a TouchFeeder: the InputSystem runs it at the start of every
// frame, so a finger event waiting in SDL's queue is in that frame's touches.
// It hands finger events to SdlTouchInput, keeps Screen in step with the
// drawable size, and notes (for the frame loop to act on between frames)
// a quit request and the window events that decide the application's pause
// state (AppLifecycle: minimised, hidden or without focus is paused). Sizes are drawable pixels: on a high-DPI screen
// the window is made that many pixels, not points. Main thread only.
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/AppLifecycle.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlTouchInput.h"

namespace engine {

class Window;

class AppWindow final : public TouchFeeder {
public:
    // None, with `error` filled, when there is no display, no window or no
    // OpenGL 3.3 core context. `noDisplay` tells the first case apart.
    static std::unique_ptr<AppWindow> Open(int width, int height, std::string* error, bool* noDisplay);
    ~AppWindow() override;

    void FeedTouches() override { Pump(); }
    // Reads every waiting event. Pump(true) is used while paused: it waits
    // up to `waitMs` for the first event instead of burning a core.
    void Pump(bool wait = false, int waitMs = 100);

    // While a replay plays, live fingers are read but not fed to the game.
    void SetLiveTouches(bool on) { liveTouches_ = on; }
    bool QuitRequested() const { return quit_; }
    void RequestQuit() { quit_ = true; }
    // Window events for the session's AppLifecycle, in order, since the
    // last call. The frame loop hands them over between frames, so a pause
    // never begins in the middle of a frame.
    std::vector<AppLifecycle::WindowEvent> TakeWindowEvents();

    glm::ivec2 DrawableSize() const;
    void Swap();
    // Waits until the GPU has finished every frame handed to it (the first
    // frame's "presented" moment for --stats).
    void FinishFrames();
    Window& window() { return *window_; }

private:
    AppWindow() = default;
    void Handle(const SDL_Event& event);

    std::unique_ptr<Window> window_;
    SdlTouchInput touches_;
    bool ownsVideo_ = false;
    bool liveTouches_ = true;
    bool quit_ = false;
    std::vector<AppLifecycle::WindowEvent> events_;
};

}  // namespace engine
