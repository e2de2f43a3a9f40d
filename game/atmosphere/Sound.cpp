#include "game/atmosphere/Sound.h"

// Only what an author writes; the source and the fade are made at run time.
ZARNEL_REGISTER(Sound, "Sound") {
    b.Field("name", &Sound::name)
        .Field("clip", &Sound::clip)
        .Field("priority", &Sound::priority)
        .Field("volume", &Sound::volume)
        .Field("volumeMult", &Sound::volumeMult)
        .Field("volumeVariance", &Sound::volumeVariance)
        .Field("pitch", &Sound::pitch)
        .Field("pitchVariance", &Sound::pitchVariance)
        .Field("loop", &Sound::loop);
}
