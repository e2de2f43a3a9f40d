#pragma once
// Enumerations that several parts of the game share. Their names are also
// authored content (scenes name packs and colours by these names) and appear
// in the save file (pack names).
#include <optional>
#include <string>
#include <string_view>

#include "engine/content/Fields.h"

enum class PackName { PULSATING = 0, ACCELERATING = 1, COLLAPSING = 2, SHIFTING = 3, NONE = 4 };

enum class PlayerColor {
    NONE = 0,
    WHITE = 1,
    BACKGROUND = 2,
    RED = 3,
    GREEN = 4,
    BLUE = 5,
    CYAN = 6,
    ORANGE = 7,
    PURPLE = 8,
    YELLOW = 9,
    MAGENTA = 10
};

enum class Effect { NONE = 0, SLIDE = 1, RESIZE = 2, ROTATE = 3, FADE = 4 };

enum class Side { LEFT = 0, RIGHT = 1, UP = 2, DOWN = 3 };

ZARNEL_ENUM(PackName, {"PULSATING", PackName::PULSATING}, {"ACCELERATING", PackName::ACCELERATING},
            {"COLLAPSING", PackName::COLLAPSING}, {"SHIFTING", PackName::SHIFTING}, {"NONE", PackName::NONE});
ZARNEL_ENUM(PlayerColor, {"NONE", PlayerColor::NONE}, {"WHITE", PlayerColor::WHITE},
            {"BACKGROUND", PlayerColor::BACKGROUND}, {"RED", PlayerColor::RED}, {"GREEN", PlayerColor::GREEN},
            {"BLUE", PlayerColor::BLUE}, {"CYAN", PlayerColor::CYAN}, {"ORANGE", PlayerColor::ORANGE},
            {"PURPLE", PlayerColor::PURPLE}, {"YELLOW", PlayerColor::YELLOW}, {"MAGENTA", PlayerColor::MAGENTA});
ZARNEL_ENUM(Effect, {"NONE", Effect::NONE}, {"SLIDE", Effect::SLIDE}, {"RESIZE", Effect::RESIZE},
            {"ROTATE", Effect::ROTATE}, {"FADE", Effect::FADE});
ZARNEL_ENUM(Side, {"LEFT", Side::LEFT}, {"RIGHT", Side::RIGHT}, {"UP", Side::UP}, {"DOWN", Side::DOWN});

// The enumerator's name ("PULSATING"), as the save file and the level title show it.
std::string_view PackNameToString(PackName pack);
std::optional<PackName> PackNameFromString(std::string_view name);
