#pragma once
// AudioListener: the ears of the game. Its volume is the global volume, a
// linear gain from 0 to 1 over everything that plays (the settings' sound
// slider sets it); it reaches the device's listener gain at once and
// survives a change of backend. Main thread only.
namespace engine {

class AudioListener {
public:
    static float volume();
    // Clamped into 0..1; a value that is not a number leaves it unchanged.
    static void SetVolume(float value);
};

}  // namespace engine
