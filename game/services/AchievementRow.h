#pragma once
// AchievementRow: one line of the in-game achievements list: the title, the
// description, the progress in percent and, once at 100 %, the unlocked
// mark (locked ones show a lock).
#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class AchievementRow final : public engine::Component {
    ZARNEL_COMPONENT(AchievementRow)
public:
    engine::Ref<engine::Label> title;
    engine::Ref<engine::Label> description;
    engine::Ref<engine::Label> progress;
    engine::Ref<engine::Image> mark;

    // percent: 0 to 100.
    void Show(const std::string& titleText, const std::string& descriptionText, double percent);
    // "42 %" (whole percent, rounded down, so 99.9 never reads 100).
    static std::string ProgressText(double percent);
};
