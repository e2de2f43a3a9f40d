#pragma once
// Helpers for the tests on a real OpenAL Soft device, whose null driver
// mixes in real time: reading a source's state back from the library, and
// running frames until the device has played far enough.
#include <chrono>
#include <functional>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/audio/openal/OpenAlAudio.h"
#include "engine/core/Engine.h"

namespace engine::audiotest {

// An integer property of the AL source that plays `source`.
inline ALint SourceInt(OpenAlAudio& al, const AudioSource& source, ALenum param) {
    ALint v = -1;
    alGetSourcei(al.NativeSource(source.voice()), param, &v);
    return v;
}

// Runs frames, 5 ms apart, until `done`; false when `limit` passes first.
inline bool RunFramesUntil(const std::function<bool()>& done,
                           std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Engine::Get().RunFrame();
    }
    return true;
}

}  // namespace engine::audiotest
