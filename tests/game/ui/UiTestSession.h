#pragma once
// A headless session for the menus' and tutorials' components: the
// simulated clock at 1/60 s a frame, a 1080×1920 screen under a camera of
// half height 5, a private data folder, a game controller (the log switched
// back on after it) and a level controller whose events the cases raise by
// hand. SpawnBall adds the shipped ball prefab, free to move.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Session.h"
#include "engine/content/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/core/GameController.h"
#include "game/player/PlayerCircle.h"
#include "game/player/PlayerMovement.h"
#include "tests/game/support/StubLevel.h"

namespace ui_test {

class UiSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
        engine::Log::ClearBuffer();
        session_ = std::make_unique<engine::Session>(engine::SessionOptions{});
        engine::World& world = engine::World::Get();
        engine::GameObject* cam = world.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0.f, 0.f, -10.f});
        cam->AddComponent<engine::Camera>()->orthographicSize = 5.f;
        engine::GameObject* game = world.CreateGameObject("GameController");
        gc_ = game->AddComponent<GameController>();
        engine::Log::SetEnabled(true);
    }
    void TearDown() override {
        session_.reset();
        engine::Log::SetEcho(true);
    }

    void AddLevel() { level_ = engine::World::Get().CreateGameObject("Level")->AddComponent<StubLevel>(); }

    struct Ball {
        engine::GameObject* rig = nullptr;  // the prefab's root
        PlayerCircle* circle = nullptr;
        PlayerMovement* movement = nullptr;
        engine::Rigidbody2D* body = nullptr;
    };
    Ball SpawnBall(glm::vec2 at = {0.f, 0.f}) {
        std::vector<std::string> errors;
        std::shared_ptr<engine::Prefab> prefab = engine::Prefab::Read("content/prefabs/Ball.json", errors);
        EXPECT_TRUE(prefab) << (errors.empty() ? "" : errors.front());
        Ball b;
        if (!prefab) return b;
        engine::GameObject* rig = prefab->Instantiate({at, 0.f}, glm::quat(1.f, 0.f, 0.f, 0.f));
        b.rig = rig;
        engine::Transform* player = rig->transform().Find("Player");
        EXPECT_NE(player, nullptr);
        if (!player) return b;
        b.circle = player->gameObject().GetComponent<PlayerCircle>();
        b.movement = player->gameObject().GetComponent<PlayerMovement>();
        b.body = player->gameObject().GetComponent<engine::Rigidbody2D>();
        // Speeds set by a case stay as set.
        b.body->linearDrag = 0.f;
        Frames(1);
        b.circle->UnblockMovement(false);
        return b;
    }

    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) session_->StepFrame(1.0 / 60.0);
    }
    void Seconds(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60.f))); }

    static int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Log::Buffer())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    std::unique_ptr<engine::Session> session_;
    GameController* gc_ = nullptr;
    StubLevel* level_ = nullptr;
};

}  // namespace ui_test
