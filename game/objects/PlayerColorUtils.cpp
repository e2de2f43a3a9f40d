#include "game/objects/PlayerColorUtils.h"

#include "engine/core/SessionState.h"
#include "game/level/LevelBasicSettings.h"
#include "game/level/LevelController.h"

std::map<PlayerColor, engine::Color>& PlayerColorUtils::colors() {
    // The session's: palette colours read in one session are not the next one's.
    struct Cache {
        std::map<PlayerColor, engine::Color> colors;
    };
    return engine::SessionState::Current().Get<Cache>().colors;
}

namespace {

// The brightness of the current level; without a level or its settings the
// settings' default, so a palette colour asked for outside a level is still
// the one a level would show.
float CurrentBrightness() {
    LevelController* level = LevelController::Instance();
    if (level && level->levelSettings) return level->levelSettings->colorBrightness;
    return LevelBasicSettings{}.colorBrightness;
}

}  // namespace

engine::Color PlayerColorUtils::GetColor(PlayerColor playerColor) {
    switch (playerColor) {
        case PlayerColor::NONE:
            return {0.f, 0.f, 0.f, 0.f};
        case PlayerColor::BACKGROUND: {
            LevelController* level = LevelController::Instance();
            return level ? level->GetColor() : engine::Color::White();
        }
        case PlayerColor::WHITE:
            return engine::Color::White();
        default:
            break;
    }
    auto& cache = colors();
    if (auto it = cache.find(playerColor); it != cache.end()) return it->second;

    const float br = CurrentBrightness();
    engine::Color c;
    switch (playerColor) {
        case PlayerColor::RED:
            c = {br, 0.f, 0.f, 1.f};
            break;
        case PlayerColor::GREEN:
            c = {0.f, br, 0.f, 1.f};
            break;
        case PlayerColor::BLUE:
            c = {0.f, 0.f, br, 1.f};
            break;
        case PlayerColor::CYAN:
            c = {0.f, br, br, 1.f};
            break;
        case PlayerColor::ORANGE:
            c = {br, 0.7f * br, 0.f, 1.f};
            break;
        case PlayerColor::PURPLE:
            c = {br, 0.5f * br, 0.8f * br, 1.f};
            break;
        case PlayerColor::YELLOW:
            c = {br, 235.f / 255.f * br, 4.f / 255.f * br, 1.f};
            break;
        case PlayerColor::MAGENTA:
            c = {br, 0.f, br, 1.f};
            break;
        default:
            return engine::Color::White();
    }
    cache.emplace(playerColor, c);
    return c;
}

engine::Gradient PlayerColorUtils::GetGradient(PlayerColor playerColor) {
    engine::Gradient g;
    FillGradient(playerColor, g);
    return g;
}

void PlayerColorUtils::FillGradient(PlayerColor playerColor, engine::Gradient& out) {
    const engine::Color c = GetColor(playerColor);
    out.colorKeys.assign({{c, 0.f}, {c, 1.f}});
    // Solid for the young third: where a bounce lays the trail back over
    // itself, two opaque passes show no seam; the rest fades out.
    out.alphaKeys.assign({{1.f, 0.f}, {1.f, 0.3f}, {0.f, 1.f}});
}
