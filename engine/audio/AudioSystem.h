#pragma once
// AudioSystem: the audio step of the frame loop, and the choice of device.
//
// At the end of every frame (after deferred destroys) it advances the null
// backend's clock by the real frame time, so a clip that is not looping
// ends after its length / pitch seconds of play; and it pushes direct field
// writes of every AudioSource (and mixer group gains) to their voices.
// The first AudioSource made installs it in the Engine, so the step runs in
// every app, tool and test without being asked for.
//
// The device: the app calls exactly one of
//   StartSilent(reason)  headless runs: the null backend, one warning;
//   OpenDeviceLater()    the game: the OpenAL device is opened on a worker
//                        thread that starts at the end of the first frame,
//                        so a slow sound server never delays the first
//                        picture. Until it is open, sources play on the null
//                        backend; when it is, they move over where they are
//                        (a music started in the first frame goes on from
//                        its time, a few frames late). No device: the null
//                        backend stays, one warning, the game goes on.
// Tests choose a backend themselves (Audio::Use) and call neither.
// Shutdown closes the device; the app calls it before it exits.
#include <future>
#include <memory>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"

namespace engine {

class AudioSystem final : public FrameSystem {
public:
    static AudioSystem& Get();
    // Adds the system to the Engine (when it is not there already).
    static void Install();

    void StartSilent(const std::string& reason);
    void OpenDeviceLater();
    // Blocks until a device open that has begun ends, and takes its result
    // (tools and tests that need the device now).
    void FinishDeviceOpen();
    void Shutdown();
    bool deviceOpenPending() const { return opening_.valid() || openRequested_; }

    void EndOfFrame() override;

private:
    void Adopt(std::unique_ptr<Audio> backend, const std::string& error);

    bool openRequested_ = false;
    std::future<std::pair<std::unique_ptr<Audio>, std::string>> opening_;
};

}  // namespace engine
