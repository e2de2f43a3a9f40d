/*
 * Fills one achievement line from a title, a description and a percentage. Show makes the unlock
 * decision and asks ProgressText for wording only while the row is locked.
 */
#include "game/services/AchievementRow.h"

#include <cmath>

ZARNEL_REGISTER(AchievementRow, "AchievementRow") {
    b.Field("title", &AchievementRow::title)
        .Field("description", &AchievementRow::description)
        .Field("progress", &AchievementRow::progress)
        .Field("mark", &AchievementRow::mark);
}

std::string AchievementRow::ProgressText(double percent) {
    // NaN and infinities count as 0, so the cast only ever sees 0 to 100; 42.7 gives "42 %".
    const double shown = std::isfinite(percent) ? std::floor(std::clamp(percent, 0.0, 100.0)) : 0.0;
    return std::to_string(static_cast<int>(shown)) + " %";
}

void AchievementRow::Show(const std::string& titleText, const std::string& descriptionText, double percent) {
    // NaN compares false here, so it stays locked at "0 %".
    const bool unlocked = percent >= 100.0;
    if (title) title->SetText(titleText);
    if (description) description->SetText(descriptionText);
    if (progress) progress->SetText(unlocked ? "Unlocked" : ProgressText(percent));
    if (mark) {
        mark->SetIcon(unlocked ? engine::IconShape::Check : engine::IconShape::Lock);
        mark->color = unlocked ? engine::Color{0.24f, 0.86f, 0.59f, 1.f} : engine::Color{0.55f, 0.58f, 0.7f, 1.f};
    }
}
