#pragma once
// Shared set-up of the UI suites: the shared engine fixture (the session
// starts on a 1080×1920 screen and the null renderer) with the input step in
// the frame loop; builders for canvases and elements; touches.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SessionState.h"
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
#include "tests/support/EngineTest.h"

namespace uitest {

class UiFixture : public enginetest::EngineTest {
protected:
    UiFixture() { engine::Engine::Get().AddSystem(&input); }

    // The canvas object has no parent, so it is the root that the other builders hang elements
    // from.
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
        // Any component can serve as the parent, so a canvas, a mask or another image nests the
        // new rect in the same way.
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

    // The control shares one object with its Image, which is already there when T is added.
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
    // One call costs one frame, so several fingers sent through Touch arrive in successive frames,
    // not together.
    static void Touch(int finger, engine::TouchPhase phase, glm::vec2 screen) {
        engine::Input::Inject(finger, phase, screen);
        Frame();
    }
    // Press and release fall in two separate frames, so a control sees the finger down before it
    // sees it lifted.
    static void Tap(glm::vec2 screen, int finger = 0) {
        Touch(finger, engine::TouchPhase::Began, screen);
        Touch(finger, engine::TouchPhase::Ended, screen);
    }

    // The session's, so the engine never holds a system the fixture took with it.
    engine::InputSystem& input = engine::SessionState::Current().Get<engine::InputSystem>();
};

}  // namespace uitest
