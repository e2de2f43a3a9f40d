#pragma once
// PlayerColorUtils: the palette that turns a PlayerColor into a colour.
//
// RED to MAGENTA are computed once per run, with the brightness of the level
// that first asks for them, and cached for the whole run (a later level with
// another brightness still gets the first value: the palette stays the same
// colours from level to level). WHITE and NONE are constants; BACKGROUND is
// the current level's colour and never cached. Colours are linear RGBA 0..1.
#include <map>

#include "engine/core/Color.h"
#include "engine/render/Gradient.h"
#include "game/core/GameTypes.h"

class PlayerColorUtils {
public:
    static engine::Color GetColor(PlayerColor playerColor);
    // The palette colour fading out: opaque at 0, transparent at 1 (the trail).
    static engine::Gradient GetGradient(PlayerColor playerColor);
    // The same into `out`, reusing its key lists (no allocation once they
    // have held two keys).
    static void FillGradient(PlayerColor playerColor, engine::Gradient& out);

    // The run-long cache, the session's own: a new session reads the
    // palette afresh.
    static std::map<PlayerColor, engine::Color>& colors();
};
