#pragma once
// Shared set-up of the background and particle suites: the shared engine
// fixture (1/60 s frames) with tweens, the null audio backend, a settings
// store and data folders in a temporary folder per case, and two
// fresh background materials whose authored values differ from every
// default the cases use (so "loaded" and "kept" can be told apart).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/audio/null/NullAudio.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "game/atmosphere/BackgroundManager.h"
#include "game/atmosphere/ParticleManager.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDataFolder.h"

namespace bgtest {

inline ::testing::AssertionResult ColorNear(const engine::Color& a, const engine::Color& b, float tolerance = 1e-4f) {
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
        std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not ("
                                         << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

class AtmosphereFixture : public enginetest::QuietEngineTest {
protected:
    void SetUp() override {
        engine::TweenSystem::Install();
        engine::Audio::Use(std::make_unique<engine::NullAudio>());
        NewMaterials();
    }

    // The two shared materials as authored: white, speed 0.2, size 1.5, seed 2.
    void NewMaterials() {
        high_ = Authored("background");
        low_ = Authored("background_simple");
    }
    static std::shared_ptr<engine::Material> Authored(const char* shader) {
        auto m = std::make_shared<engine::Material>(shader);
        m->SetColor("_effectColor", engine::Color::White());
        m->SetFloat("_effectSpeed", 0.2f);
        m->SetFloat("_effectSize", 1.5f);
        m->SetFloat("_effectSeed", 2.f);
        return m;
    }

    // As the app does at quit and at the next start: the file is written,
    // the process forgets everything, and the store is read back from disk.
    void ReopenSettings() {
        engine::SettingsStore& store = engine::SettingsStore::Get();
        store.Save();
        store.Reset();
        store.Open(data_.config());
    }
    // A launch of a newly installed game: no settings at all.
    void ForgetSettings() {
        engine::SettingsStore::Get().DeleteAll();
        engine::Log::ClearBuffer();
    }

    static engine::Camera* MakeCamera(float size = 5.f) {
        engine::GameObject* go = engine::World::Get().CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform().SetPosition({0.f, 0.f, -10.f});
        auto* cam = go->AddComponent<engine::Camera>();
        cam->orthographicSize = size;
        return cam;
    }

    // The particle component with one system of each kind the background
    // prefab authors: dust that follows everything, and a slow glow whose
    // speed and rate stay as authored.
    static ParticleManager* MakeParticles(engine::Transform& parent) {
        engine::World& world = engine::World::Get();
        engine::GameObject* root = world.CreateGameObject("Particles", &parent);
        auto* pm = root->AddComponent<ParticleManager>();
        auto make = [&](const char* name) {
            auto* ps = world.CreateGameObject(name, &root->transform())->AddComponent<engine::ParticleSystem>();
            ps->main.startSpeed = engine::MinMaxFloat(0.01f, 0.02f);
            ps->main.startColor =
                engine::MinMaxColor(engine::Color(0.f, 0.f, 0.f, 1.f), engine::Color(0.f, 0.f, 0.f, 1.f));
            ps->emission.rateOverTime = engine::MinMaxFloat(1.f, 1.5f);
            return ps;
        };
        ParticleInfo dust;
        dust.particleS = make("Dust");
        dust.updateColors = dust.updateSpeed = dust.updateEmissionRate = true;
        dust.colorKey = "Zpart_";
        dust.speedKey = "Zpart_Spd";
        dust.emissionKey = "Zpart_Em";
        ParticleInfo glow;
        glow.particleS = make("Glow");
        glow.updateColors = true;
        glow.colorKey = "Zglow_";
        pm->backgroundParticles = {dust, glow};
        return pm;
    }

    // The background's canvas (drawn by the camera, behind the play field)
    // and its full-screen image, under `parent`.
    static engine::Image* MakeBackgroundImage(engine::Transform& parent) {
        engine::World& world = engine::World::Get();
        engine::GameObject* canvasObject = world.CreateGameObject("Canvas", &parent);
        canvasObject->AddComponent<engine::RectTransform>();
        auto* canvas = canvasObject->AddComponent<engine::Canvas>();
        canvas->renderMode = engine::CanvasRenderMode::Camera;
        canvas->sortOrder = -100;
        engine::GameObject* imageObject = world.CreateGameObject("Image", &canvasObject->transform());
        auto* rt = imageObject->AddComponent<engine::RectTransform>();
        rt->anchorMin = {0.f, 0.f};
        rt->anchorMax = {1.f, 1.f};
        rt->sizeDelta = {0.f, 0.f};
        return imageObject->AddComponent<engine::Image>();
    }
    static std::shared_ptr<engine::Material> ShownMaterial(const BackgroundManager& m) {
        return m.background ? m.background->material : nullptr;
    }
    // The image's canvas is drawn by this scene's main camera.
    static void BindsToSceneCamera(BackgroundManager& m) {
        ASSERT_TRUE(m.background);
        const engine::Canvas* canvas = m.background->gameObject().GetComponentInParent<engine::Canvas>();
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(engine::Camera::main(), nullptr);
        EXPECT_EQ(canvas->worldCamera.Get(), engine::Camera::main());
        EXPECT_EQ(canvas->camera(), engine::Camera::main());
    }

    static void Frames(int n) { RunFrames(n); }
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.f))); }

    enginetest::TempDataFolder data_{"zarnel-bg"};
    std::shared_ptr<engine::Material> high_;
    std::shared_ptr<engine::Material> low_;
};

}  // namespace bgtest
