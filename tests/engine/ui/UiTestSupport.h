#pragma once
// Shared set-up of the UI suites: a fresh world, simulated clock, a
// 1080×1920 screen and the null renderer per case; the input step and the UI
// system in the frame loop; builders for canvases and elements; touches.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

class UiFixture : public ::testing::Test {
protected:
    void SetUp() override {
        clock = std::make_shared<engine::SimulatedClock>();
        engine::Time::UseClock(clock);
        engine::Screen::SetSize(1080, 1920);
        engine::Screen::SetDpiScale(1.f);
        engine::UiSystem::Get().Reset();
        engine::UI::SetSafeArea(std::nullopt);
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        engine::Renderer::Use(nullptr);
        engine::Log::ClearBuffer();
        engine::Engine::Get().AddSystem(&input);
    }
    void TearDown() override {
        engine::Engine::Get().RemoveSystem(&input);
        engine::UiSystem::Uninstall();
        engine::UiSystem::Get().Reset();
        engine::UI::SetSafeArea(std::nullopt);
        engine::ContentPaths::SetRoot("");
        engine::Screen::SetSize(1080, 1920);
    }

    static engine::Canvas* MakeCanvas(const char* name = "Canvas", int sortOrder = 0) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name);
        go->AddComponent<engine::RectTransform>();
        auto* c = go->AddComponent<engine::Canvas>();
        c->sortOrder = sortOrder;
        return c;
    }

    // A point-anchored rect at the parent's centre: `pos` is its centre
    // offset from the parent's centre, reference pixels.
    static engine::RectTransform* MakeRect(const char* name, engine::Component& parent, glm::vec2 pos = {0.f, 0.f},
                                           glm::vec2 size = {100.f, 100.f}) {
        engine::GameObject* go = engine::World::Get().CreateGameObject(name, &parent.transform());
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }

    static engine::Image* MakeImage(const char* name, engine::Component& parent, glm::vec2 pos = {0.f, 0.f},
                                    glm::vec2 size = {100.f, 100.f}) {
        return MakeRect(name, parent, pos, size)->gameObject().AddComponent<engine::Image>();
    }

    template <typename T>
    static T* MakeControl(const char* name, engine::Component& parent, glm::vec2 pos = {0.f, 0.f},
                          glm::vec2 size = {200.f, 100.f}) {
        engine::Image* image = MakeImage(name, parent, pos, size);
        return image->gameObject().AddComponent<T>();
    }

    // Reference pixels from the canvas centre to drawable pixels (the
    // default canvas scale at 1080×1920 is 1).
    static glm::vec2 At(glm::vec2 fromCentre) { return glm::vec2(540.f, 960.f) + fromCentre; }

    static void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().RunFrame();
    }
    static void Touch(int finger, engine::TouchPhase phase, glm::vec2 screen) {
        engine::Input::Inject(finger, phase, screen);
        Frame();
    }
    static void Tap(glm::vec2 screen, int finger = 0) {
        Touch(finger, engine::TouchPhase::Began, screen);
        Touch(finger, engine::TouchPhase::Ended, screen);
    }

    std::shared_ptr<engine::SimulatedClock> clock;
    engine::InputSystem input;
};

}  // namespace uitest
