#pragma once
// ScopedAtlasBudget: a font's glyph-atlas budget set for the helper's life,
// the one before put back after. The default font lives for the whole
// process, so a case that tightens its budget must not leave it tight.
#include "engine/render/Font.h"

namespace enginetest {

class ScopedAtlasBudget {
public:
    ScopedAtlasBudget(engine::Font& font, const engine::AtlasBudget& budget) : font_(font), previous_(font.budget()) {
        font_.SetBudget(budget);
    }
    ~ScopedAtlasBudget() { font_.SetBudget(previous_); }
    ScopedAtlasBudget(const ScopedAtlasBudget&) = delete;
    ScopedAtlasBudget& operator=(const ScopedAtlasBudget&) = delete;

    // Nothing kept that has gone two frames undrawn.
    static constexpr engine::AtlasBudget kNone{0, 0, 2};

private:
    engine::Font& font_;
    engine::AtlasBudget previous_;
};

}  // namespace enginetest
