#include "engine/core/Screen.h"

namespace engine {
namespace {
int g_width = 1080;
int g_height = 1920;
float g_dpi = 1.f;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
float Screen::dpiScale() { return g_dpi; }
void Screen::SetSize(int width, int height) {
    // A minimised window reports 0×0; keep the last real size.
    if (width > 0 && height > 0) {
        g_width = width;
        g_height = height;
    }
}
void Screen::SetDpiScale(float scale) {
    if (scale > 0.f) g_dpi = scale;
}

}  // namespace engine
