/*
 * Keeps the session's list of loadable scenes and swaps the active scene for one of them. A load
 * looks the path up in that list, parses the scene and reads the persistent prefabs, and reaches
 * Activate only when all of this succeeded, so a refused load leaves the current scene running.
 * LoadScene and LoadSceneAsync do the work in end-of-frame callbacks, LoadSceneNow inside the
 * call. The shared State holds the list, the counters that cancel queued loads, and the prefabs
 * that the first activation places.
 */
#include "engine/content/SceneManager.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/content/ContentPaths.h"
#include "engine/content/Fields.h"
#include "engine/content/Prefab.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SessionState.h"
#include "engine/core/StartupTimeline.h"

namespace engine {
namespace {

struct State {
    std::vector<std::string> scenes;
    // Path to position in `scenes`, the reverse of that list; SetBuildList replaces the two
    // together so that they agree. std::less<> lets a string_view be looked up without making a
    // string.
    std::map<std::string, int, std::less<>> indices;
    // Bumped by Reset, so loads queued before it do nothing.
    std::uint64_t epoch = 1;
    // The latest LoadScene request; an older one still queued gives way.
    std::uint64_t latestRequest = 0;
    // Prefabs placed before the first scene, read (at the first load) but
    // not yet placed, and whether the first activation has happened.
    std::vector<std::string> persistent;
    std::vector<std::shared_ptr<Prefab>> persistentRead;
    bool persistentPlaced = false;
};

State& S() { return SessionState::Current().Get<State>(); }

// Enough to see what is wrong without burying the log.
constexpr std::size_t kLoggedErrors = 20;

std::string Joined(const std::vector<std::string>& errors) {
    std::string text;
    for (const std::string& e : errors) text += (text.empty() ? "" : "\n") + e;
    return text;
}

// With 25 errors, 20 are logged and then a line says 5 more; with exactly 20 that line is left
// out.
void LogRefusal(const std::string& path, const std::vector<std::string>& errors) {
    for (std::size_t i = 0; i < errors.size() && i < kLoggedErrors; ++i) Log::EngineError(errors[i]);
    if (errors.size() > kLoggedErrors)
        Log::EngineError("… and " + std::to_string(errors.size() - kLoggedErrors) + " more content errors");
    Log::EngineError("Scene " + path + " was not loaded; the current scene stays");
}

std::string NotListed(std::string_view path) {
    return "Scene \"" + std::string(path) + "\" is not in the build list (" + std::to_string(S().scenes.size()) +
           " scenes; name a scene by its path there, e.g. \"content/scenes/Demo.json\")";
}

std::string NoSuchIndex(int index) {
    return "No scene has build index " + std::to_string(index) + " (the build list has " +
           std::to_string(S().scenes.size()) + " scenes)";
}

}  // namespace

// ------------------------------------------------------------ build list --

bool SceneManager::SetBuildList(std::vector<std::string> scenes, std::string* error) {
    // Built aside and moved in after every entry has passed, so a rejected list leaves the old one
    // in force.
    std::map<std::string, int, std::less<>> indices;
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        std::string why;
        std::string problem;
        // For a duplicate, emplace keeps the first entry, so it->second is the earlier index: in
        // A, B, A, entry 2 is reported as first listed at 0.
        if (!ContentPaths::IsCanonical(scenes[i], &why))
            problem = "bad content path \"" + scenes[i] + "\": " + why;
        else if (auto [it, inserted] = indices.emplace(scenes[i], static_cast<int>(i)); !inserted)
            problem = "\"" + scenes[i] + "\" is listed twice (first at build index " + std::to_string(it->second) + ")";
        if (!problem.empty()) {
            problem = "build list entry " + std::to_string(i) + ": " + problem;
            if (error)
                *error = problem;
            else
                Log::EngineError(problem);
            return false;
        }
    }
    S().scenes = std::move(scenes);
    S().indices = std::move(indices);
    // A new build list also drops the persistent prefabs, so SetPersistentPrefabs has to be called
    // after this, not before.
    S().persistent.clear();
    S().persistentRead.clear();
    return true;
}

namespace {

// A persistent prefab entry: a canonical content path, listed once. Whether
// the file exists and reads is found at the first load (a missing file is
// then the load's content error, with the file named).
std::string PersistentEntryProblem(const std::vector<std::string>& list, std::size_t i) {
    std::string why;
    if (!ContentPaths::IsCanonical(list[i], &why)) return "bad content path \"" + list[i] + "\": " + why;
    for (std::size_t j = 0; j < i; ++j)
        if (list[j] == list[i]) return "\"" + list[i] + "\" is listed twice (first at " + std::to_string(j) + ")";
    return {};
}

}  // namespace

bool SceneManager::SetPersistentPrefabs(std::vector<std::string> prefabs, std::string* error) {
    for (std::size_t i = 0; i < prefabs.size(); ++i) {
        if (std::string problem = PersistentEntryProblem(prefabs, i); !problem.empty()) {
            problem = "persistent prefab " + std::to_string(i) + ": " + problem;
            if (error)
                *error = problem;
            else
                Log::EngineError(problem);
            return false;
        }
    }
    S().persistent = std::move(prefabs);
    // Prefabs read for the former list must not be placed for the new one. Once placement has
    // happened, ReadPersistent no longer acts on the list.
    S().persistentRead.clear();
    return true;
}

const std::vector<std::string>& SceneManager::PersistentPrefabs() { return S().persistent; }

bool SceneManager::PersistentPlaced() { return S().persistentPlaced; }

// Reads the listed prefabs ahead of Activate, so a broken one refuses the load while the old scene
// still stands. It goes on after a failure, so `errors` covers all the broken ones.
bool SceneManager::ReadPersistent(std::vector<std::string>& errors) {
    State& st = S();
    // Equal sizes mean already read, as a successful read keeps one prefab per path. With no
    // prefabs listed both are 0 and there is nothing to do.
    if (st.persistentPlaced || st.persistentRead.size() == st.persistent.size()) return true;
    std::vector<std::shared_ptr<Prefab>> read;
    for (const std::string& path : st.persistent) {
        std::vector<std::string> mine;
        std::shared_ptr<Prefab> prefab = Prefab::Read(path, mine);
        if (!prefab) {
            for (std::string& e : mine) errors.push_back("persistent prefab " + path + ": " + e);
            if (mine.empty()) errors.push_back("persistent prefab " + path + " cannot be read");
            continue;
        }
        read.push_back(std::move(prefab));
    }
    // One failure stores nothing, so the next load tries every prefab again.
    if (!errors.empty()) return false;
    st.persistentRead = std::move(read);
    return true;
}

// Collects into local lists and changes the session state at the end. A content fault at any depth
// is thrown as ContentError and caught below, so just the first one is reported.
bool SceneManager::LoadBuildList(const std::string& path, std::string* error) {
    LoadContext ctx;
    ctx.file = path;
    std::vector<std::string> scenes;
    std::vector<std::string> persistent;
    try {
        const json doc = AssetCache::ReadJson(path, ctx);
        if (!doc.is_object() || !doc.contains("scenes"))
            WrongType(ctx, doc, "a build list {\"scenes\": [\"content/scenes/….json\", …]}");
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "scenes" && it.key() != "persistent" && it.key() != "comment") {
                LoadContext::FieldScope field(ctx, it.key());
                ctx.Fail("unknown key of a build list (it has scenes, persistent)");
            }
        if (doc.contains("persistent")) {
            LoadContext::FieldScope field(ctx, "persistent");
            const json& list = doc["persistent"];
            if (!list.is_array()) WrongType(ctx, list, "a list of prefab paths");
            for (std::size_t i = 0; i < list.size(); ++i) {
                LoadContext::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
                if (!list[i].is_string()) WrongType(ctx, list[i], "a prefab path");
                persistent.push_back(list[i].get<std::string>());
                if (std::string problem = PersistentEntryProblem(persistent, i); !problem.empty()) ctx.Fail(problem);
                // With an error_code the file test returns false on a filesystem error instead of
                // throwing, which matters because the handler below takes ContentError alone.
                std::error_code ec;
                if (!std::filesystem::is_regular_file(ContentPaths::Resolve(persistent.back()), ec))
                    ctx.Fail("no prefab file " + persistent.back() + " under " + ContentPaths::Root().string());
            }
        }
        LoadContext::FieldScope field(ctx, "scenes");
        const json& list = doc["scenes"];
        if (!list.is_array()) WrongType(ctx, list, "a list of scene paths");
        for (std::size_t i = 0; i < list.size(); ++i) {
            LoadContext::FieldScope entry(ctx, "[" + std::to_string(i) + "]");
            if (!list[i].is_string()) WrongType(ctx, list[i], "a scene path");
            const std::string scene = list[i].get<std::string>();
            std::string why;
            if (!ContentPaths::IsCanonical(scene, &why)) ctx.Fail("bad content path \"" + scene + "\": " + why);
            if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end())
                ctx.Fail("\"" + scene + "\" is listed twice");
            std::error_code ec;
            if (!std::filesystem::is_regular_file(ContentPaths::Resolve(scene), ec))
                ctx.Fail("no scene file " + scene + " under " + ContentPaths::Root().string());
            scenes.push_back(scene);
        }
    } catch (const ContentError& e) {
        if (error)
            *error = e.what();
        else
            Log::EngineError(e.what());
        return false;
    }
    if (!SetBuildList(std::move(scenes), error)) return false;
    // Stored after SetBuildList, which clears the persistent list.
    S().persistent = std::move(persistent);
    return true;
}

int SceneManager::BuildIndexOf(std::string_view path) {
    auto it = S().indices.find(path);
    return it == S().indices.end() ? -1 : it->second;
}

const std::string& SceneManager::PathOf(int buildIndex) {
    // Gives the out-of-range case something to refer to. A valid result refers into the build list
    // and is good only until that list is replaced.
    static const std::string none;
    if (buildIndex < 0 || buildIndex >= SceneCount()) return none;
    return S().scenes[static_cast<std::size_t>(buildIndex)];
}

int SceneManager::SceneCount() { return static_cast<int>(S().scenes.size()); }

// ----------------------------------------------------------------- loads --

void SceneManager::Activate(const std::string& path, int buildIndex, const ContentTemplate& scene) {
    // From here there is no way back to the old scene, so callers must already have parsed the new
    // one and read the persistent prefabs.
    World& world = World::Get();
    // The new scene's clocks start at 0 and with no fixed-step backlog, so it
    // plays the same frames as a session that begins with it (a replay made
    // from a fresh start also wins inside a run of the whole game).
    world.Routines().RestartClocks();
    // The old scene's OnDisable/OnDestroy all run here, before the new
    // scene's first Awake, so no two copies of a scene's component live at once.
    world.SwitchScene(path, buildIndex);
    if (!S().persistentPlaced) {
        // Set before placing, so a load started from a prefab's Awake does not place them a second
        // time.
        S().persistentPlaced = true;
        // Placed before the scene is built, so its Awakes find them (a game
        // controller, the audio manager) as they would after any later load.
        std::vector<std::shared_ptr<Prefab>> read = std::move(S().persistentRead);
        S().persistentRead.clear();
        // Each copy is made in the new scene's root and then marked to outlive it. A copy may
        // already be gone, for example when its own Awake destroyed it, hence the test.
        for (const std::shared_ptr<Prefab>& prefab : read)
            if (GameObject* copy = prefab->Instantiate(); copy && copy->IsAlive()) world.DontDestroyOnLoad(*copy);
        StartupTimeline::Mark("persistent prefabs placed");
    }
    SceneLoader::Build(scene);
    StartupTimeline::Mark("scene built");
    const SceneInfo info = world.ActiveScene();
    // The scene is already live, so a listener's std::exception is logged and the load still
    // counts as done.
    try {
        sceneLoaded->Invoke(info);
    } catch (const std::exception& e) {
        Log::EngineError("A sceneLoaded listener failed after loading " + path + ": " + e.what());
    }
}

// Checks the path at once but loads at the end of the frame, so the calling code does not have its
// scene torn down under it.
void SceneManager::LoadScene(const std::string& path) {
    if (BuildIndexOf(path) < 0) {
        Log::EngineError(NotListed(path));
        return;
    }
    // Two calls in one frame take, say, numbers 1 and 2; the first callback finds latestRequest at
    // 2 and returns, so the later scene is the one loaded.
    const std::uint64_t request = ++S().latestRequest;
    const std::uint64_t epoch = S().epoch;
    World::Get().AtEndOfFrame([path, request, epoch] {
        if (epoch != S().epoch || request != S().latestRequest) return;
        // Looked up again, because the build list may have been replaced while the load was
        // queued.
        const int index = BuildIndexOf(path);
        if (index < 0) {
            Log::EngineError(NotListed(path));
            return;
        }
        std::vector<std::string> errors;
        std::unique_ptr<ContentTemplate> scene = SceneLoader::ParseScene(path, errors);
        if (!scene || !ReadPersistent(errors)) {
            LogRefusal(path, errors);
            return;
        }
        Activate(path, index, *scene);
    });
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        Log::EngineError(NoSuchIndex(buildIndex));
        return;
    }
    LoadScene(PathOf(buildIndex));
}

// An unlisted path still yields an operation, already done and with error_ set. No request number
// is taken, so a later LoadScene does not cancel this load.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& path) {
    auto op = std::make_shared<AsyncOperation>();
    op->path_ = path;
    op->buildIndex_ = BuildIndexOf(path);
    if (op->buildIndex_ < 0) {
        op->error_ = NotListed(path);
        op->done_ = true;
        Log::EngineError(op->error_);
        return op;
    }
    const std::uint64_t epoch = S().epoch;
    World::Get().AtEndOfFrame([op, epoch] { StepAsync(op, epoch); });
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        auto op = std::make_shared<AsyncOperation>();
        op->error_ = NoSuchIndex(buildIndex);
        op->done_ = true;
        Log::EngineError(op->error_);
        return op;
    }
    return LoadSceneAsync(PathOf(buildIndex));
}

// One step of an async load. The first parses the scene; later ones wait for allowSceneActivation,
// and a non-null scene_ tells the two stages apart.
void SceneManager::StepAsync(const std::shared_ptr<AsyncOperation>& op, std::uint64_t epoch) {
    if (epoch != S().epoch || op->done_) return;
    if (!op->scene_) {
        std::vector<std::string> errors;
        op->scene_ = SceneLoader::ParseScene(op->path_, errors);
        if (op->scene_ && !ReadPersistent(errors)) op->scene_.reset();
        if (!op->scene_) {
            op->error_ = Joined(errors);
            op->done_ = true;
            LogRefusal(op->path_, errors);
            return;
        }
        // Progress stays at 0.9 while the parsed scene waits, and becomes 1 just before
        // activation.
        op->progress_ = 0.9f;
    }
    if (!op->allowSceneActivation) {
        World::Get().AtEndOfFrame([op, epoch] { StepAsync(op, epoch); });
        return;
    }
    // The local keeps the template alive until Activate returns. done_ is set before that call, so
    // code run by the new scene already sees a finished operation.
    const std::shared_ptr<ContentTemplate> scene = std::move(op->scene_);
    op->progress_ = 1.f;
    op->done_ = true;
    Activate(op->path_, op->buildIndex_, *scene);
}

// Runs the whole load inside the call, so the old scene is torn down before this returns true.
// latestRequest is left alone, so a LoadScene queued earlier still runs.
bool SceneManager::LoadSceneNow(const std::string& path, std::string* error) {
    std::vector<std::string> errors;
    std::unique_ptr<ContentTemplate> scene;
    const int index = BuildIndexOf(path);
    if (index < 0)
        errors.push_back(NotListed(path));
    else
        scene = SceneLoader::ParseScene(path, errors);
    if (scene && !ReadPersistent(errors)) scene.reset();
    StartupTimeline::Mark("scene parsed");
    if (!scene) {
        if (error)
            *error = Joined(errors);
        else
            LogRefusal(path, errors);
        return false;
    }
    Activate(path, index, *scene);
    return true;
}

std::vector<std::string> SceneManager::CheckScene(const std::string& path) { return SceneLoader::Check(path); }

}  // namespace engine
