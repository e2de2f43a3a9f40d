#pragma once
// Shared set-up of the background and particle suites: a fresh world,
// simulated clock (1/60 s frames), tweens, the null audio backend, a
// settings store and data folders in a temporary folder per case, and two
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

namespace bgtest {

inline ::testing::AssertionResult ColorNear(const engine::Color& a, const engine::Color& b, float tolerance = 1e-4f) {
    if (std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance && std::fabs(a.b - b.b) <= tolerance &&
        std::fabs(a.a - b.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") is not ("
                                         << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")";
}

class AtmosphereFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            std::filesystem::temp_directory_path() / ("zarnel-bg-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        engine::Time::UseClock(std::make_shared<engine::SimulatedClock>());
        engine::TweenSystem::Install();
        engine::Audio::Use(std::make_unique<engine::NullAudio>());
        engine::Screen::SetSize(1080, 1920);
        engine::Folders::SetRoot(dir_);
        engine::SettingsStore::Get().Reset();
        engine::SettingsStore::Get().Open(dir_ / "config");
        engine::Log::SetEnabled(true);
        engine::Log::SetEcho(false);
        engine::Log::ClearBuffer();
        NewMaterials();
    }
    void TearDown() override {
        engine::TweenSystem::Uninstall();
        engine::UiSystem::Uninstall();
        engine::SettingsStore::Get().Reset();
        engine::Folders::SetRoot({});
        engine::Audio::Use(nullptr);
        engine::Log::SetEnabled(true);
        std::filesystem::remove_all(dir_);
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
        store.Open(dir_ / "config");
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

    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Get().RunFrame();
    }
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60.f))); }

    std::filesystem::path dir_;
    std::shared_ptr<engine::Material> high_;
    std::shared_ptr<engine::Material> low_;
};

}  // namespace bgtest
