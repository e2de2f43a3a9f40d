#pragma once
// SceneManager: the build list of scenes and switching between them.
//
// A scene is named everywhere by its path in the build list,
// "content/scenes/….json" (one canonical string); its build index is its
// place in that list. Loads are single: every object not marked to survive
// scene loads (World::DontDestroyOnLoad) is torn down (OnDisable, OnDestroy)
// before the new scene's first Awake, and every Awake and OnEnable of the new
// scene runs before any of its Starts.
//
// LoadScene takes effect at the end of the frame. LoadSceneAsync reads the
// scene at the end of the frame it was asked in; its progress is then held at
// exactly 0.9 while allowSceneActivation is false, and becomes 1 (done) at
// the end of the frame in which the scene activates. sceneLoaded is raised
// after the new scene's Awake/OnEnable calls, before its Starts.
//
// A missing or broken scene is never half built: the content errors go to
// the engine log (Log::EngineError) and the current scene stays. Main thread
// only; LoadSceneNow is for app start, tests and tools, never for component
// code in a running frame (it tears the scene down at once).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentTemplate.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace engine {

class AsyncOperation {
public:
    // 0 while waiting to be read, 0.9 once read and waiting to activate, 1 when active.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // Set false to hold the activation; the scene activates at the end of the
    // first frame in which this is true.
    bool allowSceneActivation = true;

    // A load that could not happen (unknown, missing or broken scene): done,
    // with the progress where it stopped, and the reason.
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    const std::string& scenePath() const { return path_; }

private:
    friend class SceneManager;
    std::string path_;
    int buildIndex_ = -1;
    float progress_ = 0.f;
    bool done_ = false;
    std::string error_;
    std::shared_ptr<ContentTemplate> scene_;  // the read scene while activation is held
};

class SceneManager {
public:
    static constexpr const char* kBuildListPath = "content/scenes/build.json";

    // Reads a build list {"scenes": ["content/scenes/….json", …],
    // "persistent": [prefab paths, optional]}; on a fault keeps the previous
    // lists and returns false with the reason.
    static bool LoadBuildList(const std::string& path = kBuildListPath, std::string* error = nullptr);
    // Replaces the build list from code (tests, tools) and empties the
    // persistent prefabs; false (lists kept) when an entry is not a
    // canonical content path or appears twice.
    static bool SetBuildList(std::vector<std::string> scenes, std::string* error = nullptr);
    // Prefabs placed once per run, before the first scene's objects: the
    // game's own objects that live for the whole run (its controller, its
    // sounds). The build list names them as "persistent": ["content/prefabs/….json", …].
    // The first activation of any load (LoadScene, LoadSceneAsync,
    // LoadSceneNow) builds a copy of each, in list order, marks it to survive
    // scene loads and only then builds the scene, so the scene's Awakes find
    // them; later loads place nothing. The prefabs are read before the old
    // scene is torn down: one that cannot be read refuses that load like a
    // broken scene. SetBuildList empties the list, so tests and tools
    // run without the game's objects unless they name some here (to
    // substitute their own); a list set after the first activation waits for
    // the next session.
    static bool SetPersistentPrefabs(std::vector<std::string> prefabs, std::string* error = nullptr);
    static const std::vector<std::string>& PersistentPrefabs();
    // True once the first activation has placed (or found no) persistent prefabs.
    static bool PersistentPlaced();

    static int BuildIndexOf(std::string_view path);    // -1 when not in the list
    static const std::string& PathOf(int buildIndex);  // "" when out of range
    static int SceneCount();

    // Switch at the end of this frame. A request for a scene outside the
    // build list is refused with an engine error; a later request in the
    // same frame replaces an earlier one.
    static void LoadScene(const std::string& path);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Reads, checks and switches now. On a fault the current scene stays and
    // the errors (one per line) go to `error`, or to the engine log when
    // `error` is null.
    static bool LoadSceneNow(const std::string& path, std::string* error = nullptr);

    // Every content error of a scene, without creating anything (any path,
    // in the build list or not); empty when it would load.
    static std::vector<std::string> CheckScene(const std::string& path);

    static const SceneInfo& GetActiveScene() { return World::Get().ActiveScene(); }

    // Raised after each finished load, with the new active scene.
    // The session's own: listeners end with it.
    static inline SessionValue<Event<const SceneInfo&>> sceneLoaded;

private:
    static void Activate(const std::string& path, int buildIndex, const ContentTemplate& scene);
    // Reads the persistent prefabs still to be placed; false with `errors`.
    static bool ReadPersistent(std::vector<std::string>& errors);
    static void StepAsync(const std::shared_ptr<AsyncOperation>& op, std::uint64_t epoch);
};

}  // namespace engine
