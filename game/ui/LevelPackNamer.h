#pragma once
// LevelPackNamer: the level title of a level scene. Before its first frame
// it writes "• PACK •" (U+2022 and one space on each side of the pack's
// name) into packText and "LEVEL n" into levelText, from the scene's level
// controller. Main thread only.
#include <string>

#include "engine/content/Fields.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "game/core/GameTypes.h"

class LevelPackNamer final : public engine::Component {
    ZARNEL_COMPONENT(LevelPackNamer)
public:
    engine::Ref<engine::Label> packText;
    engine::Ref<engine::Label> levelText;

    void Start() override;

    static std::string PackTitle(PackName pack);
    static std::string LevelTitle(int levelNumber);
};
