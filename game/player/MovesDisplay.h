#pragma once
// MovesDisplay: what the ball's movement needs of the HUD's moves counter —
// one call with the number of flings left (negative when the budget is
// unlimited). The counter component implements it.
//
// Find() looks the scene's display up at each call (a scene without a HUD
// has none, and the movement then shows nothing): the one found is kept
// until its object is gone. Inactive objects count, as the counter's own
// single-instance lookup counts them. Main thread only.
#include <cstdint>

class MovesDisplay {
public:
    virtual ~MovesDisplay() = default;
    virtual void SetNumberActiveMoves(std::int32_t numberActive) = 0;

    static MovesDisplay* Find();
};
