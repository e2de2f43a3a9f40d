#pragma once
// PlayerMovSettings: how the ball is flung, squashed and aimed; a settings
// asset shared by reference (content/settings/*.json, {"type":
// "PlayerMovSettings", "fields": {…}}).
//
// Units: shootSpeed is an impulse (newton-seconds, kg · world units / s);
// minDistanceToShoot world units; deformSpeed scale units per second of real
// time; zoomInSpeed and zoomOutSpeed seconds of game time (they are
// durations, despite their names); slowOnAim, maxDeformPercent and
// resizePercent are fractions.
#include <cstdint>

#include "engine/content/Fields.h"

struct PlayerMovSettings {
    ZARNEL_RECORD(PlayerMovSettings)
public:
    // Flings per attempt; a negative budget never reaches 0 (unlimited).
    std::int32_t maxMoves = -1;
    // Slow time while aiming the first fling of an attempt too.
    bool slowOnFirstAim = false;
    // While aiming the time scale is 1 − slowOnAim.
    float slowOnAim = 0.25f;
    bool useAim = true;
    float shootSpeed = 5.f;
    // A release flings only after a drag strictly longer than this.
    float minDistanceToShoot = 0.15f;
    float deformSpeed = 0.01f;
    float deformMultiplier = 1.f;
    // The narrowest squash, as a fraction of the width at creation.
    float maxDeformPercent = 0.6f;
    bool resizeCamera = true;
    float resizePercent = 0.994f;
    float zoomInSpeed = 0.1f;
    float zoomOutSpeed = 1.5f;
};
