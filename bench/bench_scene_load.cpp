// Loading a 500-object scene: reading and checking the file (JSON, fields,
// references) and building it into the World. The scene is written to a
// temporary content root so the figure does not depend on shipped content:
// 100 rows of a parent with 4 children, each object with a component that
// has numbers, a vector, a colour, a string and references (one to another
// object, a list of two to Transforms).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "bench/BenchSession.h"
#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/SceneLoader.h"
#include "engine/content/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace {

class BenchMover : public engine::Component {
    ZARNEL_COMPONENT(BenchMover)
public:
    float speed = 1.f;
    int steps = 0;
    glm::vec3 offset{0.f};
    engine::Color tint;
    std::string label;
    engine::Ref<engine::GameObject> target;
    std::vector<engine::Ref<engine::Transform>> path;
};

constexpr int kRows = 100;
constexpr int kChildren = 4;
constexpr int kObjects = kRows * (kChildren + 1);
const std::string kScene = "content/scenes/Bench500.json";

nlohmann::json Object(int row, int child) {
    const std::string id = "o" + std::to_string(row) + "_" + std::to_string(child);
    const std::string next = "o" + std::to_string((row + 1) % kRows) + "_" + std::to_string(child);
    nlohmann::json fields = {
        {"speed", 1.5 + row},
        {"steps", child},
        {"offset", {row * 0.1, child * 0.2, 0}},
        {"tint", "#FF8040"},
        {"label", "row " + std::to_string(row)},
        {"target", {{"ref", next}}},
        {"path", {{{"ref", "o" + std::to_string(row) + "_0"}}, {{"ref", next}}}},
    };
    return {{"id", id},
            {"name", "Object " + id},
            {"position", {row * 0.05, child * 0.5, 0}},
            {"rotation", child * 10},
            {"components", {{{"type", "BenchMover"}, {"fields", fields}}}}};
}

// A temporary content root, removed when the process ends.
struct TempRoot {
    std::filesystem::path dir;
    ~TempRoot() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

// Writes the scene once per process under a temporary root.
const std::filesystem::path& Root() {
    static const TempRoot root{[] {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarnel-bench-XXXXXX").string();
        const char* made = ::mkdtemp(pattern.data());
        if (!made) std::abort();
        std::filesystem::path dir(made);  // not const: returned by move
        std::filesystem::create_directories(dir / "content/scenes");
        nlohmann::json objects = nlohmann::json::array();
        for (int row = 0; row < kRows; ++row) {
            nlohmann::json parent = Object(row, 0);
            parent["children"] = nlohmann::json::array();
            for (int child = 1; child <= kChildren; ++child) parent["children"].push_back(Object(row, child));
            objects.push_back(std::move(parent));
        }
        std::ofstream(dir / kScene) << nlohmann::json{{"objects", objects}}.dump(1);
        return dir;
    }()};
    return root.dir;
}

void Prepare() {
    zarnel_bench::FreshSession();
    engine::ContentPaths::SetRoot(Root().string());
    engine::Time::UseClock(std::make_shared<engine::SimulatedClock>());
    engine::SceneManager::SetBuildList({kScene});
}

void BM_ParseScene500(benchmark::State& state) {
    Prepare();
    for (auto _ : state) {
        std::vector<std::string> errors;
        auto scene = engine::SceneLoader::ParseScene(kScene, errors);
        if (!scene) state.SkipWithError(errors.empty() ? "parse failed" : errors.front().c_str());
        benchmark::DoNotOptimize(scene.get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_ParseScene500)->Unit(benchmark::kMillisecond);

void BM_BuildScene500(benchmark::State& state) {
    Prepare();
    std::vector<std::string> errors;
    auto scene = engine::SceneLoader::ParseScene(kScene, errors);
    if (!scene) {
        state.SkipWithError("parse failed");
        return;
    }
    for (auto _ : state) {
        engine::SceneLoader::Build(*scene);
        state.PauseTiming();
        zarnel_bench::EndObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_BuildScene500)->Unit(benchmark::kMillisecond);

// What a player waits for: read, check, build (the previous copy's teardown
// is left out of the figure).
void BM_LoadScene500(benchmark::State& state) {
    Prepare();
    std::size_t built = 0;
    for (auto _ : state) {
        std::string error;
        if (!engine::SceneManager::LoadSceneNow(kScene, &error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        built = engine::World::Get().Objects().size();
        zarnel_bench::EndObjects();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    state.counters["objects"] = static_cast<double>(built);
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace

ZARNEL_REGISTER(BenchMover, "BenchMover") {
    b.Field("speed", &BenchMover::speed)
        .Field("steps", &BenchMover::steps)
        .Field("offset", &BenchMover::offset)
        .Field("tint", &BenchMover::tint)
        .Field("label", &BenchMover::label)
        .Field("target", &BenchMover::target)
        .Field("path", &BenchMover::path);
}

BENCHMARK_MAIN();
