/*
 * Converts packs to text and back by scanning one enum table; an unlisted value becomes "NONE", an
 * unlisted name nullopt.
 */
#include "game/core/GameTypes.h"

std::string_view PackNameToString(PackName pack) {
    for (const auto& [name, value] : engine::EnumTraits<PackName>::Values())
        if (value == pack) return name;
    return "NONE";
}

std::optional<PackName> PackNameFromString(std::string_view name) {
    for (const auto& [n, value] : engine::EnumTraits<PackName>::Values())
        if (n == name) return value;
    return std::nullopt;
}
