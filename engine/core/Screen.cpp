/*
 * Keeps the drawable size, DPI scale and change count in the current session's state, so a fresh
 * session starts again from the defaults.
 */
#include "engine/core/Screen.h"

#include "engine/core/SessionState.h"

namespace engine {
namespace {
struct ScreenState {
    int width = 1080;
    int height = 1920;
    float dpi = 1.f;
    int changes = 0;
};
ScreenState& S() { return SessionState::Current().Get<ScreenState>(); }
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpiScale() { return S().dpi; }
int Screen::sizeChanges() { return S().changes; }
void Screen::SetSize(int width, int height) {
    // A minimised window reports 0×0; keep the last real size.
    if (width <= 0 || height <= 0) return;
    ScreenState& s = S();
    // An unchanged size must not count: SetSize(1080, 1920) on a fresh session leaves changes at
    // 0.
    if (s.width == width && s.height == height) return;
    s.width = width;
    s.height = height;
    ++s.changes;
}
void Screen::SetDpiScale(float scale) {
    // Zero, negative and NaN scales keep the old value; a new scale doesn't raise the change
    // count.
    if (scale > 0.f) S().dpi = scale;
}

}  // namespace engine
