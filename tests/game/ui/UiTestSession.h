#pragma once
// A headless session for the menus' and tutorials' components: the game's
// component session (tests/game/support/GameSessionTest.h) and a level
// controller whose events the cases raise by hand. SpawnBall adds the
// shipped ball prefab, free to move, without drag so speeds set by a case
// stay as set.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/game/support/GameSessionTest.h"
#include "tests/game/support/StubLevel.h"

namespace ui_test {

using Ball = gametest::ShippedBall;

class UiSessionTest : public gametest::GameSessionTest {
protected:
    void AddLevel() { level_ = engine::World::Get().CreateGameObject("Level")->AddComponent<StubLevel>(); }

    Ball SpawnBall(glm::vec2 at = {0.f, 0.f}) {
        Ball b = GameSessionTest::SpawnBall(at, false);
        if (!b.body) return b;
        b.body->linearDrag = 0.f;
        b.circle->UnblockMovement(false);
        return b;
    }

    static int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Buffer())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    StubLevel* level_ = nullptr;
};

}  // namespace ui_test
