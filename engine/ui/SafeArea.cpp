/*
 * Turns the safe area, given in drawable pixels, into fractions of the screen and stores them as
 * the rect's anchors.
 */
#include "engine/ui/SafeArea.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine {

ZARNEL_REGISTER(SafeArea, "SafeArea") {}

void SafeArea::Fit(RectTransform& rect) const {
    // At least 1 each way, so a screen reported as zero-sized never divides by zero below.
    const glm::vec2 screen(static_cast<float>(std::max(1, Screen::width())),
                           static_cast<float>(std::max(1, Screen::height())));
    const UiRect area = UI::SafeArea();
    rect.anchorMin = glm::clamp(area.min / screen, glm::vec2(0.f), glm::vec2(1.f));
    rect.anchorMax = glm::clamp(area.max() / screen, glm::vec2(0.f), glm::vec2(1.f));
    rect.anchoredPosition = {0.f, 0.f};
    rect.sizeDelta = {0.f, 0.f};
}

}  // namespace engine
