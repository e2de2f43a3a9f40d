#pragma once
// The services suites' fixture: a data folder of the case's own, the
// main-thread queue drained every frame as the game's loop does, stand-in
// backends for the game services, the review flow and the notifications,
// and the game controller.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/GameServices.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/NotificationService.h"
#include "engine/platform/ReviewService.h"
#include "game/core/GameController.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace services_test {

class ServicesTest : public enginetest::QuietEngineTest {
protected:
    explicit ServicesTest(double frameStep = 1.0 / 60.0) : QuietEngineTest(frameStep) {
        engine::MainThreadQueue::Get().Clear();
        engine::Engine::Get().AddSystem(&engine::MainThreadQueue::Get());
        auto games = std::make_unique<engine::FakeGameServices>();
        games_ = games.get();
        engine::GameServices::Use(std::move(games));
        auto review = std::make_unique<engine::FakeReviewService>();
        review_ = review.get();
        engine::ReviewService::Use(std::move(review));
        auto notes = std::make_unique<engine::FakeNotificationService>();
        notes_ = notes.get();
        engine::NotificationService::Use(std::move(notes));
    }
    // After the members: the controller reads the case's own data folder.
    // Its log stays on (outside debug mode the game is silent) for the
    // cases that read it.
    void SetUp() override {
        game_ = GameController::Instance();
        engine::Log::SetEnabled(true);
    }
    ~ServicesTest() override {
        engine::Engine::Get().RemoveSystem(&engine::MainThreadQueue::Get());
        engine::MainThreadQueue::Get().Clear();
    }

    // An object of its own holding one T.
    template <typename T>
    static T* Make(const std::string& name) {
        return engine::World::Get().CreateGameObject(name)->AddComponent<T>();
    }

    enginetest::TempDataFolder data_{"zarnel-services"};
    engine::FakeGameServices* games_ = nullptr;
    engine::FakeReviewService* review_ = nullptr;
    engine::FakeNotificationService* notes_ = nullptr;
    GameController* game_ = nullptr;
};

}  // namespace services_test
