/*
 * Checks content and gathers the faults into one report, carrying on after a bad scene or prefab;
 * only an unreadable build list ends the run at once. Rules must be registered before Run. Scene
 * rules run during the first pass over the scenes, while build rules wait for a second pass that
 * parses the scenes again and holds them all together.
 */
#include "engine/app/ContentCheck.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/content/ContentPaths.h"
#include "engine/content/ContentTemplate.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"

namespace engine {

namespace {

// Every prefab file as a canonical content path, sorted so reports repeat.
std::vector<std::string> PrefabPaths() {
    std::vector<std::string> paths;
    const std::filesystem::path root = ContentPaths::Root();
    std::error_code ec;
    // A missing folder sets ec, so the loop never starts and the list is empty.
    std::filesystem::recursive_directory_iterator it(root / "content" / "prefabs", ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        paths.push_back(std::filesystem::relative(it->path(), root, ec).generic_string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// A static inside a function is built on first use, so static initialisers in other files can add
// rules whatever their order.
std::vector<ContentCheck::SceneRule>& Rules() {
    static std::vector<ContentCheck::SceneRule> rules;
    return rules;
}

std::vector<ContentCheck::BuildRule>& BuildRules() {
    static std::vector<ContentCheck::BuildRule> rules;
    return rules;
}

}  // namespace

void ContentCheck::AddSceneRule(SceneRule rule) { Rules().push_back(std::move(rule)); }
void ContentCheck::AddBuildRule(BuildRule rule) { BuildRules().push_back(std::move(rule)); }

ContentCheckReport ContentCheck::Run(const std::string& buildList) {
    ContentCheckReport report;
    std::string error;
    if (!SceneManager::LoadBuildList(buildList, &error)) {
        report.errors.push_back(error);
        return report;
    }
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        ++report.scenes;
        const std::string& path = SceneManager::PathOf(i);
        for (std::string& e : SceneManager::CheckScene(path)) report.errors.push_back(std::move(e));
        // Rules run even when CheckScene found faults, so a rule must cope with a scene that does
        // not read.
        for (const SceneRule& rule : Rules()) rule(path, report.errors);
    }
    // Another build list (a test's) is checked alone: the shipped prefabs name
    // the shipped scenes, which such a list does not hold.
    if (buildList != SceneManager::kBuildListPath) return report;
    for (const std::string& path : PrefabPaths()) {
        ++report.prefabs;
        std::vector<std::string> errors;
        Prefab::Read(path, errors);
        for (std::string& e : errors) report.errors.push_back(std::move(e));
    }
    if (BuildRules().empty()) return report;
    // Owns the templates behind the bare pointers in scenes; they die when Run returns, so a rule
    // must not keep them.
    std::vector<std::unique_ptr<ContentTemplate>> read;
    std::vector<const ContentTemplate*> scenes;
    for (int i = 0; i < SceneManager::SceneCount(); ++i) {
        std::vector<std::string> errors;
        std::unique_ptr<ContentTemplate> scene = SceneLoader::ParseScene(SceneManager::PathOf(i), errors);
        if (!scene || !errors.empty()) continue;  // reported above
        // Positions are not build indices: if scene 1 of 3 fails, scene 2 lands at position 1.
        scenes.push_back(scene.get());
        read.push_back(std::move(scene));
    }
    for (const BuildRule& rule : BuildRules()) rule(scenes, report.errors);
    return report;
}

}  // namespace engine
