#pragma once
// Screen: the size of the drawable surface in pixels (drawable pixels, origin
// bottom-left, y up). Headless runs simulate a screen (1080×1920 unless told
// otherwise) so that screen formulas never see 0×0.
namespace engine {

class Screen {
public:
    static int width();
    static int height();
    // Drawable pixels per window point (1 on ordinary screens, 2 on high-DPI).
    static float dpiScale();
    static void SetSize(int width, int height);
    // Counts the changes of size so far; a system that lays itself out for
    // the screen compares it with the count it last saw.
    static int sizeChanges();
    static void SetDpiScale(float scale);
};

}  // namespace engine
