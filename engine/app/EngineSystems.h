#pragma once
// EngineSystems: the engine's frame systems of one session, added to the
// Engine in frame order and removed again when the session ends.
//
//   queue   (MainThreadQueue) poll input: results other threads posted
//   input   (InputSystem)   poll input: touches of the frame
//   physics (PhysicsWorld)  fixed steps; its StateHash proves replays repeat
//   tweens  (TweenSystem)   advance tweens
//   render  (RenderSystem)  draw: the GL backend in a window, the null one
//                           headless (renderers still prepare their frames,
//                           so trails and particles keep the same state)
//   audio   (AudioSystem)   end of frame: voices advance; the app picks the
//                           device (silent headless, opened after the first
//                           frame in a window)
//
// Every one of them lives in the session's engine state, so a session starts
// with no body, tween or voice of an earlier one; the main-thread queue is
// shared by the process (other threads post to it) and is emptied when the
// systems start and stop.
//
// The app and the headless runner build their sessions from this one list,
// so a headless run plays the same game as the window, minus the pixels.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"

namespace engine {

class RenderSystem;

enum class SessionMode { Headless, Window };

class EngineSystems {
public:
    explicit EngineSystems(SessionMode mode);
    ~EngineSystems();
    EngineSystems(const EngineSystems&) = delete;
    EngineSystems& operator=(const EngineSystems&) = delete;

    InputSystem& input() { return input_; }
    RenderSystem& render();
    SessionMode mode() const { return mode_; }
    // Hash of every physics body's state; none when the session has no
    // physics world.
    std::optional<std::uint64_t> StateHash() const;

private:
    SessionMode mode_;
    InputSystem input_;
    std::unique_ptr<RenderSystem> render_;
    std::vector<FrameSystem*> added_;
};

}  // namespace engine
