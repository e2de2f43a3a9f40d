#pragma once
// Plays a replay in this process from a clean start, the way a player's
// recorded input would reach the game, and tells whether its level was won
// within the replay's playback length: the level controller raised
// playerWon, or the next scene was loaded.
#include <cstdint>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/core/World.h"
#include "engine/replay/Replay.h"
#include "game/level/LevelController.h"

namespace solver_test {

struct ReplayWin {
    std::string error;  // the scene did not load
    bool won = false;
    std::int64_t frame = -1;  // frames run when the win showed
};

// `buildList` empty: the shipped build list with its persistent prefabs.
// `screen`: another screen size than the replay's (its presses are mapped).
inline ReplayWin PlayReplay(const engine::Replay& replay, std::vector<std::string> buildList = {},
                            std::optional<std::vector<std::string>> persistent = std::nullopt,
                            std::optional<glm::ivec2> screen = std::nullopt) {
    ReplayWin result;
    engine::HeadlessOptions options = engine::HeadlessOptions::For(replay);
    if (screen) {
        options.width = screen->x;
        options.height = screen->y;
    }
    options.buildList = std::move(buildList);
    options.persistent = std::move(persistent);
    engine::HeadlessRunner runner(options);
    if (!runner.LoadScene(replay.scene, &result.error)) return result;
    bool won = false;
    if (LevelController* level = LevelController::Instance()) level->playerWon.AddListener([&won] { won = true; });
    runner.Play(replay);
    const std::int64_t length = replay.PlaybackLength();
    while (runner.Frame() < length) {
        runner.Step();
        if (won || engine::World::Get().ActiveScene().path != replay.scene) {
            result.won = true;
            result.frame = runner.Frame();
            break;
        }
    }
    return result;
}

}  // namespace solver_test
