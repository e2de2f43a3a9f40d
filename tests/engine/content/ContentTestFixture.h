#pragma once
// The shared engine fixture with a build list, for every content test;
// the build list holds every fixture scene under tests/content/fixtures/scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "tests/engine/content/SceneTestTypes.h"
#include "tests/support/EngineTest.h"

class ContentTest : public enginetest::EngineTest {
protected:
    static constexpr const char* kFixtures = "tests/content/fixtures/";

    void SetUp() override {
        scenetest::ResetJournal();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::SetBuildList(FixtureScenes(), &error)) << error;
    }

    static std::string Scene(const std::string& name) { return Fixture("scenes/", name); }
    static std::string Broken(const std::string& name) { return Fixture("scenes/broken/", name); }
    static std::string Prefab(const std::string& name) { return Fixture("prefabs/", name); }
    // Appended to a named string, not `std::string(kFixtures) + folder`:
    // GCC 12 in Release warns that the temporary's append copies past its
    // 32 bytes (-Warray-bounds), not seeing that a string that long is on the
    // heap (GCC bug 105329).
    static std::string Fixture(const char* folder, const std::string& name) {
        std::string path = kFixtures;
        path += folder;
        path += name;
        return path;
    }

    // Every fixture scene, as content paths, in a fixed order.
    static std::vector<std::string> FixtureScenes() {
        namespace fs = std::filesystem;
        const fs::path root = fs::path(ZARNEL_SOURCE_DIR);
        std::vector<std::string> scenes;
        // The walk goes into scenes/broken too, so the build list also holds scenes that cannot
        // load. Installing a list must therefore not depend on its scenes being valid.
        for (const auto& entry : fs::recursive_directory_iterator(root / kFixtures / "scenes"))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                scenes.push_back(entry.path().lexically_relative(root).generic_string());
        // Directory iteration has no specified order; without the sort, build indices could differ
        // between machines.
        std::sort(scenes.begin(), scenes.end());
        return scenes;
    }

    // Active or not (World::Find sees active objects only).
    static engine::GameObject* Object(const std::string& name) {
        // The first living match wins, so a name used twice gives just one of the objects.
        for (const auto& go : engine::World::Get().Objects())
            if (go && go->IsAlive() && go->name == name) return go.get();
        return nullptr;
    }

    static void Load(const std::string& path) {
        std::string error;
        // ASSERT_TRUE leaves only this helper and not the calling test, which carries on after a
        // failed load.
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(path, &error)) << error;
    }

    static void Frame() { engine::Engine::Get().RunFrame(); }
};
