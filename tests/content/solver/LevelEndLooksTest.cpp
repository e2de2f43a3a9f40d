// What a won level leaves on screen once its end effects are over: nothing
// of its own. Every object with an idle loop has stopped it and is gone from
// view (faded out or shrunk away), rather than frozen where the level's end
// killed the loop. Played on shipped levels through their replays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/ContentPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/replay/Replay.h"
#include "game/effects/EffectManager.h"
#include "game/level/LevelController.h"

namespace solver_test {
namespace {

struct Hanging {
    std::string name;
    float alpha, scale;
};

// Managers with idle loops still running, or whose renderers still show.
std::vector<Hanging> HangingIdleObjects(int* running) {
    std::vector<Hanging> hanging;
    for (EffectManager* m : engine::World::Get().FindObjectsOfType<EffectManager>()) {
        if (m->idleEffects.empty()) continue;
        for (const engine::Sequence& s : m->idleSequences) *running += s.IsActive();
        const glm::vec3 scale = m->transform().lossyScale();
        const float size = std::max(std::abs(scale.x), std::abs(scale.y));
        for (const engine::Ref<engine::RendererComponent>& ref : m->rends) {
            const engine::RendererComponent* r = ref.Get();
            if (!r || !r->isActiveAndEnabled()) continue;
            const float alpha = r->drawMaterial().color().a;
            if (alpha > 0.02f && size > 1e-3f) hanging.push_back({m->gameObject().name, alpha, size});
        }
    }
    return hanging;
}

class LevelEnd : public ::testing::TestWithParam<const char*> {};

TEST_P(LevelEnd, LeavesNoIdleLoopHanging) {
    engine::Log::SetEcho(false);
    std::string error;
    const std::optional<engine::Replay> replay = engine::Replay::Load(
        engine::ContentPaths::Root() / "content" / "replays" / (std::string(GetParam()) + ".json"), &error);
    ASSERT_TRUE(replay) << error;
    engine::HeadlessRunner runner(engine::HeadlessOptions::For(*replay));
    ASSERT_TRUE(runner.LoadScene(replay->scene, &error)) << error;
    LevelController* level = LevelController::Instance();
    ASSERT_NE(level, nullptr);
    bool checked = false;
    int running = 0;
    std::vector<Hanging> hanging;
    // The moment the end effects are over, before the next scene loads.
    level->finishedEnd.AddListener([&] {
        checked = true;
        hanging = HangingIdleObjects(&running);
    });
    runner.Play(*replay);
    while (!checked && runner.Frame() < replay->PlaybackLength()) runner.Step();
    ASSERT_TRUE(checked) << "the level did not end";
    EXPECT_EQ(running, 0) << "idle loops still running after the level's end";
    for (const Hanging& h : hanging)
        ADD_FAILURE() << h.name << " still shows (alpha " << h.alpha << ", scale " << h.scale << ")";
    engine::Log::SetEcho(true);
    engine::Log::ClearBuffer();
}

// The first level (pulse rings and hint dots) and the last (walls and shapes that breathe).
INSTANTIATE_TEST_SUITE_P(Content, LevelEnd, ::testing::Values("Pulsating01", "Pulsating10"));

}  // namespace
}  // namespace solver_test
