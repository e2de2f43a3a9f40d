#pragma once
// Shared set-up of the animator suites: the shared engine fixture with the
// animator step in the frame loop,
// controllers read from JSON text, and a component that counts the
// animation events it receives.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/content/ContentError.h"
#include "engine/content/LoadContext.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/support/EngineTest.h"

namespace animtest {

inline constexpr const char* kFile = "content/anim/Test.json";

// Malformed JSON throws from parse, before the reader runs; faults in well-formed content surface
// from the reader, with kFile as their file.
inline std::shared_ptr<engine::AnimatorController> ControllerFrom(const std::string& text) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->name = kFile;
    engine::LoadContext ctx;
    ctx.file = kFile;
    ctx.object = "AnimatorController";
    engine::ReadAnimatorController(*c, nlohmann::json::parse(text), ctx);
    return c;
}

class AnimatorFixture : public enginetest::EngineTest {
protected:
    void SetUp() override { engine::AnimatorSystem::Install(); }
    engine::Animator& MakeAnimator(const std::string& controllerText, const char* name = "Menu") {
        root = engine::World::Get().CreateGameObject(name);
        auto* a = root->AddComponent<engine::Animator>();
        a->controller = ControllerFrom(controllerText);
        return *a;
    }
    engine::GameObject* Child(const char* name) {
        return engine::World::Get().CreateGameObject(name, &root->transform());
    }

    engine::GameObject* root = nullptr;
};

}  // namespace animtest
