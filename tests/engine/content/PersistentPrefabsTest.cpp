// The build list's persistent prefabs: placed once, before the first scene's
// Awakes, kept across every load; read before the old scene goes, so a
// broken one refuses the load; substituted or left out by tests.
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "tests/engine/content/ContentTestFixture.h"

using engine::SceneManager;

namespace {

// Counts Awakes in a static, which tells one copy that lived through the loads from a copy
// destroyed and placed again; counting the objects would give 1 in both cases.
class PersistentTestKeeper final : public engine::Component {
    ZARNEL_COMPONENT(PersistentTestKeeper)
public:
    static inline int awakes = 0;
    void Awake() override { ++awakes; }
};
ZARNEL_REGISTER(PersistentTestKeeper, "PersistentTestKeeper") {}

// Writes down, at its Awake, whether the persistent object was already there.
class PersistentTestProbe final : public engine::Component {
    ZARNEL_COMPONENT(PersistentTestProbe)
public:
    // One entry per Awake, in the order the scenes were loaded. It is static so that it outlives
    // the scenes whose probes wrote to it.
    static inline std::vector<bool> sawKeeper;
    void Awake() override {
        sawKeeper.push_back(engine::World::Get().FindObjectOfType<PersistentTestKeeper>() != nullptr);
    }
};
ZARNEL_REGISTER(PersistentTestProbe, "PersistentTestProbe") {}

// These strings are initialised in the order they are written, and the three below are built from
// kDir, so kDir has to stay first.
const std::string kDir = "tests/content/fixtures/persistent/";
const std::string kSceneA = kDir + "SceneA.json";
const std::string kSceneB = kDir + "SceneB.json";
const std::string kKeeper = kDir + "Keeper.json";

class PersistentPrefabs : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        // The statics of both components carry over from one test to the next in the same process,
        // so each test starts them afresh.
        PersistentTestKeeper::awakes = 0;
        PersistentTestProbe::sawKeeper.clear();
    }
    static int Keepers() {
        return static_cast<int>(engine::World::Get().FindObjectsOfType<PersistentTestKeeper>(true).size());
    }
};

TEST_F(PersistentPrefabs, PlacedOnceBeforeTheFirstScenesAwakeAndKeptAcrossLoads) {
    std::string error;
    // Takes the place of the list of fixture scenes that the base SetUp put in.
    ASSERT_TRUE(SceneManager::LoadBuildList(kDir + "build_persistent.json", &error)) << error;
    EXPECT_EQ(SceneManager::PersistentPrefabs(), (std::vector<std::string>{kKeeper}));
    EXPECT_FALSE(SceneManager::PersistentPlaced());
    EXPECT_EQ(Keepers(), 0) << "reading the list places nothing";

    Load(kSceneA);
    EXPECT_TRUE(SceneManager::PersistentPlaced());
    // One probe awoke and found the keeper. Had the keeper been placed after the scene's Awakes,
    // the entry would be false.
    EXPECT_EQ(PersistentTestProbe::sawKeeper, std::vector<bool>{true});
    // Kept for the comparison after the later loads: the same address, together with a single
    // Awake, shows that the object was not rebuilt.
    engine::GameObject* keeper = Object("Keeper");
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->scene(), engine::World::kPersistentScene);
    ASSERT_NE(Object("KeeperChild"), nullptr);
    EXPECT_EQ(Object("KeeperChild")->scene(), engine::World::kPersistentScene);

    // Deferred loads, and the same scene again: still the one copy, awoken once.
    SceneManager::LoadScene(kSceneB);
    // LoadScene only asks for the load and a frame carries it out, so each request gets a frame of
    // its own before the next.
    Frame();
    SceneManager::LoadScene(kSceneA);
    Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().path, kSceneA);
    EXPECT_EQ(Keepers(), 1);
    EXPECT_EQ(PersistentTestKeeper::awakes, 1);
    EXPECT_EQ(Object("Keeper"), keeper);
    // Three loads (A, B, A) gave three probe Awakes, and the keeper was there for each.
    EXPECT_EQ(PersistentTestProbe::sawKeeper, (std::vector<bool>{true, true, true}));
}

TEST_F(PersistentPrefabs, ABrokenPrefabRefusesTheFirstLoadWithItsFileNamed) {
    std::string error;
    // The scenes go in before the prefabs, because SetBuildList empties the list of persistent
    // prefabs.
    ASSERT_TRUE(SceneManager::SetBuildList({kSceneA, kSceneB}, &error)) << error;
    // The path is accepted although the file's content is broken; the content fault shows only
    // when a load reads the prefab.
    ASSERT_TRUE(SceneManager::SetPersistentPrefabs({kDir + "Broken.json"}, &error)) << error;

    EXPECT_FALSE(SceneManager::LoadSceneNow(kSceneB, &error));
    EXPECT_NE(error.find("persistent prefab " + kDir + "Broken.json"), std::string::npos) << error;
    EXPECT_NE(error.find("NoSuchComponentAnywhere"), std::string::npos) << error;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().path, "") << "the current (empty) scene stays";
    EXPECT_FALSE(SceneManager::PersistentPlaced());

    // The deferred load logs the same refusal.
    engine::Log::ClearBuffer();
    SceneManager::LoadScene(kSceneB);
    Frame();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().path, "");
    // LoadScene is given no error string, so the log is where the refusal shows. The buffer was
    // cleared first, so an entry from the load above cannot satisfy this.
    EXPECT_TRUE(engine::Log::Contains("Broken.json"));

    // Substituted: the next load places the good one.
    ASSERT_TRUE(SceneManager::SetPersistentPrefabs({kKeeper}, &error)) << error;
    Load(kSceneB);
    EXPECT_EQ(Keepers(), 1);
}

TEST_F(PersistentPrefabs, ABuildListFromCodeCarriesNoneAndBadListsAreRefusedWhole) {
    std::string error;
    ASSERT_TRUE(SceneManager::LoadBuildList(kDir + "build_persistent.json", &error)) << error;
    // Replaces the scenes and also drops the keeper that the file had brought in.
    ASSERT_TRUE(SceneManager::SetBuildList({kSceneA}, &error)) << error;
    EXPECT_TRUE(SceneManager::PersistentPrefabs().empty());
    Load(kSceneA);
    EXPECT_EQ(Keepers(), 0);

    struct Case {
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"build_persistent_missing.json", "no prefab file tests/content/fixtures/persistent/Nope.json"},
        {"build_persistent_not_list.json", "a list of prefab paths"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Emptied so that a message left by the previous case cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(SceneManager::LoadBuildList(kDir + c.file, &error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // The one scene is kSceneA from SetBuildList above.
        EXPECT_EQ(SceneManager::SceneCount(), 1) << "the previous lists are kept";
        EXPECT_TRUE(SceneManager::PersistentPrefabs().empty());
    }
    EXPECT_FALSE(SceneManager::SetPersistentPrefabs({kKeeper, kKeeper}, &error));
    EXPECT_NE(error.find("listed twice"), std::string::npos) << error;
    EXPECT_FALSE(SceneManager::SetPersistentPrefabs({"../outside.json"}, &error));
}

}  // namespace
