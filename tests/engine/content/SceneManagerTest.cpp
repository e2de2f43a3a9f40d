/*
 * Drives scene loading through whole frames and checks which scene is active, which objects exist
 * and in what order components were called. A typical case loads a starting scene with Load,
 * queues another through SceneManager, and runs Frame, at whose end the queued request is served.
 * The evidence comes from the journal the probe components write, from object lookups by name, and
 * from the log for refused requests. Journal entries pile up over a case, so checks on order
 * depend on when the journal was last reset.
 */
#include "engine/content/SceneManager.h"
#include "engine/core/Routine.h"
#include "tests/engine/content/ContentTestFixture.h"

using engine::AsyncOperation;
using engine::SceneInfo;
using engine::SceneManager;
using engine::World;
using scenetest::CountOf;
using scenetest::FirstOf;
using scenetest::Journal;
using scenetest::LastOf;
using scenetest::Probe;

namespace {
// Finds the first entry equal to the whole string, such as "A1.OnDestroy", while FirstOf and
// LastOf match any object by the call's name. An absent entry gives -1, which sorts before every
// real index.
int IndexOf(const std::string& entry) {
    for (std::size_t i = 0; i < Journal().size(); ++i)
        if (Journal()[i] == entry) return static_cast<int>(i);
    return -1;
}
}  // namespace

class SceneSwitch : public ContentTest {};

namespace {
// The wait suspends the routine across frames, so doneAt must point to something that outlives it.
// The value written is the number of the frame in which the routine resumed.
engine::Routine WaitThenCount(float seconds, std::int64_t* doneAt) {
    co_await engine::WaitForSeconds(seconds);
    *doneAt = engine::Time::frameCount();
}
}  // namespace

TEST_F(SceneSwitch, BuildIndicesFollowTheBuildList) {
    ASSERT_TRUE(SceneManager::SetBuildList({"content/scenes/A.json", "content/scenes/B.json"}));
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::BuildIndexOf("content/scenes/B.json"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("content/scenes/C.json"), -1);
    EXPECT_EQ(SceneManager::BuildIndexOf("./content/scenes/B.json"), -1) << "one canonical name per scene";
    EXPECT_EQ(SceneManager::PathOf(0), "content/scenes/A.json");
    // With two scenes the valid indices are 0 and 1, so 2 is the first one past the end. The -1
    // below is what BuildIndexOf gives for an unknown path, and passing it back yields an empty
    // path.
    EXPECT_EQ(SceneManager::PathOf(2), "");
    EXPECT_EQ(SceneManager::PathOf(-1), "");

    std::string error;
    // The error argument is optional, as the first call shows. Both refused lists must leave the
    // two scenes from that call in place, which the count at the end confirms.
    EXPECT_FALSE(SceneManager::SetBuildList({"content/scenes/A.json", "content/scenes/A.json"}, &error));
    EXPECT_NE(error.find("listed twice"), std::string::npos) << error;
    EXPECT_FALSE(SceneManager::SetBuildList({"/etc/passwd"}, &error));
    EXPECT_EQ(SceneManager::SceneCount(), 2) << "a refused list keeps the previous one";
}

TEST_F(SceneSwitch, BuildListFileFaultsNameTheEntry) {
    struct Case {
        const char* file;
        const char* fragment;
    };
    // Entry numbers in the messages count from zero, so scenes[1] is the second path in the file.
    // Faults of the file as a whole name the list or the file instead.
    const Case cases[] = {
        {"build_missing_scene.json", "field scenes[1]: no scene file tests/content/fixtures/scenes/nope.json"},
        {"build_duplicate.json", "field scenes[1]: \"tests/content/fixtures/scenes/basic.json\" is listed twice"},
        {"build_escape.json", "field scenes[0]: bad content path \"../secret.json\""},
        {"build_not_list.json", "field scenes: expected a list of scene paths"},
        {"build_missing.json", "no content file"},
    };
    const int before = SceneManager::SceneCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A fresh string for each case, so a message left by the previous one cannot satisfy this
        // search.
        std::string error;
        EXPECT_FALSE(SceneManager::LoadBuildList(std::string(kFixtures) + c.file, &error));
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(SceneManager::SceneCount(), before);
    }
    std::string error;
    // A valid file must still replace the list after the run of refusals.
    ASSERT_TRUE(SceneManager::LoadBuildList(std::string(kFixtures) + "build_good.json", &error)) << error;
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::BuildIndexOf(Scene("order_b.json")), 1);
}

TEST_F(SceneSwitch, LoadSceneWaitsForTheEndOfTheFrame) {
    Load(Scene("order_a.json"));
    SceneManager::LoadScene(Scene("order_b.json"));
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_a.json"));
    EXPECT_NE(Object("A1"), nullptr);
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_b.json"));
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, SceneManager::BuildIndexOf(Scene("order_b.json")));
    EXPECT_EQ(Object("A1"), nullptr);
    EXPECT_NE(Object("B1"), nullptr);
}

TEST_F(SceneSwitch, TheOldSceneIsGoneBeforeTheNewOnesFirstAwake) {
    Load(Scene("order_a.json"));
    Frame();  // the old scene has started
    // Without this reset the old scene's own Awake entries would still be in the journal, and
    // FirstOf("Awake") would find one that precedes any OnDestroy.
    scenetest::ResetJournal();
    SceneManager::LoadScene(Scene("order_b.json"));
    Frame();
    // LastOf gives -1 when nothing matches, and -1 would pass the less-than check that follows, so
    // the entry has to be shown to exist first.
    ASSERT_GE(LastOf("OnDestroy"), 0);
    EXPECT_LT(LastOf("OnDestroy"), FirstOf("Awake")) << ::testing::PrintToString(Journal());
    EXPECT_LT(IndexOf("A1.OnDisable"), IndexOf("A1.OnDestroy"));
    EXPECT_EQ(CountOf("A1.OnDestroy"), 1);
    EXPECT_EQ(CountOf("A2.OnDestroy"), 1);
}

TEST_F(SceneSwitch, EveryAwakeAndOnEnableOfALoadComeBeforeAnyStart) {
    Load(Scene("order_b.json"));
    EXPECT_EQ(FirstOf("Start"), -1) << "Starts wait for the next frame";
    Frame();
    ASSERT_GE(FirstOf("Start"), 0);
    EXPECT_LT(LastOf("Awake"), FirstOf("Start"));
    EXPECT_LT(LastOf("OnEnable"), FirstOf("Start"));
    // partnerCountAtAwake begins at -1, so 42 shows that both the reference to the partner and the
    // partner's own count were in place when B1 awoke.
    EXPECT_EQ(Object("B1")->GetComponent<Probe>()->partnerCountAtAwake, 42) << "fields are set before Awake";
}

TEST_F(SceneSwitch, AReloadNeverHasTwoCopiesAlive) {
    Load(Scene("order_a.json"));
    Frame();
    EXPECT_EQ(Probe::maxLive, 2);
    for (int i = 0; i < 3; ++i) {
        // If the new copy awoke before the old one was destroyed, four probes would be alive at
        // once and maxLive would rise from 2 to 4.
        SceneManager::LoadScene(Scene("order_a.json"));
        Frame();
    }
    EXPECT_EQ(Probe::maxLive, 2);
    EXPECT_EQ(Probe::live, 2);
    // One Awake from the first load and one from each of the three reloads.
    EXPECT_EQ(CountOf("A1.Awake"), 4);
    EXPECT_EQ(World::Get().Objects().size(), 3u);
}

TEST_F(SceneSwitch, ObjectsMarkedToSurviveStayAcrossLoads) {
    Load(Scene("order_a.json"));
    engine::GameObject* keeper = World::Get().CreateGameObject("Keeper");
    // The probe makes the keeper write to the journal; without it the count of zero OnDestroy
    // entries below would prove nothing.
    keeper->AddComponent<Probe>();
    World::Get().DontDestroyOnLoad(*keeper);
    SceneManager::LoadScene(Scene("order_b.json"));
    Frame();
    // Comparing pointers shows that the same object lived on, not that an equal one was built
    // again.
    EXPECT_EQ(Object("Keeper"), keeper);
    EXPECT_EQ(CountOf("Keeper.OnDestroy"), 0);
    EXPECT_EQ(Object("A1"), nullptr);
}

// A loaded scene starts its clocks at 0 with no fixed-step backlog, so its
// frames are those of a session that began with it; a routine of an object
// that lives on keeps the wait it had left.
TEST_F(SceneSwitch, ALoadStartsTheLevelClocksAndKeepsTheWaitsOfRoutinesThatLiveOn) {
    Load(Scene("order_a.json"));
    engine::GameObject* keeper = World::Get().CreateGameObject("Keeper");
    World::Get().DontDestroyOnLoad(*keeper);
    std::int64_t doneAt = -1;
    keeper->AddComponent<Probe>()->StartRoutine(WaitThenCount(1.f, &doneAt));
    // These 29 frames and the one that performs the switch make 30 steps of 1/60 s, hence the 0.5
    // s of game time expected below.
    RunFrames(29);
    SceneManager::LoadScene(Scene("order_b.json"));
    Frame();
    EXPECT_EQ(engine::Time::timeSinceLevelLoad(), 0.0) << "the scene activates at the end of the frame";
    EXPECT_EQ(engine::Time::unscaledTimeSinceLevelLoad(), 0.0);
    EXPECT_NEAR(engine::Time::time(), 0.5, 1e-9) << "game time since the start goes on";
    Frame();
    EXPECT_EQ(engine::Time::timeSinceLevelLoad(), 1.0 / 60.0) << "each frame lasts exactly its step";
    // This brings the total to 30 + 1 + 40 = 71 frames, enough for a wait of 60. Had the load
    // restarted the wait, it would end near frame 90, doneAt would still be -1 and the lower bound
    // would fail.
    RunFrames(40);
    // 1 s after its start at frame 0: frame 59 or, by the rounding of 1/60 s steps, 60.
    EXPECT_GE(doneAt, 59);
    EXPECT_LE(doneAt, 60) << "the routine's second began before the load and ends on time";
}

TEST_F(SceneSwitch, ALaterRequestInTheSameFrameWins) {
    Load(Scene("order_a.json"));
    SceneManager::LoadScene(Scene("basic.json"));
    // The first request goes by path and this one by build index, so the two forms are shown to
    // replace each other.
    SceneManager::LoadScene(SceneManager::BuildIndexOf(Scene("order_b.json")));
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_b.json"));
    EXPECT_EQ(CountOf("Root.Awake"), 0) << "the replaced request built nothing";
}

TEST_F(SceneSwitch, ABrokenOrUnknownSceneLeavesTheCurrentOne) {
    Load(Scene("order_a.json"));
    const std::size_t objects = World::Get().Objects().size();
    // Emptied so that the messages found below can only come from the requests that follow.
    engine::Log::ClearBuffer();

    SceneManager::LoadScene(Broken("unknown_field.json"));
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_a.json"));
    EXPECT_EQ(World::Get().Objects().size(), objects);
    EXPECT_EQ(CountOf("A1.OnDestroy"), 0);
    EXPECT_TRUE(engine::Log::Contains("field sped: unknown field of SceneTestProbe"));
    EXPECT_TRUE(engine::Log::Contains("was not loaded; the current scene stays"));

    engine::Log::ClearBuffer();
    SceneManager::LoadScene("content/scenes/NotListed.json");
    // Both refusals are expected in the log after a single frame, so a second bad request does not
    // hide the message of the first.
    SceneManager::LoadScene(999);
    Frame();
    EXPECT_TRUE(engine::Log::Contains("\"content/scenes/NotListed.json\" is not in the build list"));
    EXPECT_TRUE(engine::Log::Contains("No scene has build index 999"));
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_a.json"));
}

TEST_F(SceneSwitch, SceneLoadedIsRaisedAfterTheNewObjectsAwoke) {
    Load(Scene("order_a.json"));
    std::vector<std::string> seen;
    int awakeAtRaise = -1;
    int startsAtRaise = -1;
    // Added after the first scene was loaded, so only later loads are recorded. The counts are
    // taken inside the listener because the journal read afterwards could not tell what had
    // happened by the time of the call; the initial -1 separates "never raised" from a count of 0.
    SceneManager::sceneLoaded->AddListener([&](const SceneInfo& scene) {
        seen.push_back(scene.path + "#" + std::to_string(scene.buildIndex));
        awakeAtRaise = CountOf("B1.Awake") + CountOf("B2.Awake");
        startsAtRaise = CountOf("B1.Start");
    });
    SceneManager::LoadScene(Scene("order_b.json"));
    EXPECT_TRUE(seen.empty());
    Frame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], Scene("order_b.json") + "#" + std::to_string(SceneManager::BuildIndexOf(Scene("order_b.json"))));
    // Entries carry the object's name and not the component's type, so the two components on B2
    // both count as "B2.Awake": 1 + 2 = 3.
    EXPECT_EQ(awakeAtRaise, 3) << "B1's probe, B2's probe and B2's other";
    EXPECT_EQ(startsAtRaise, 0);

    SceneManager::LoadScene(Broken("unknown_field.json"));
    Frame();
    EXPECT_EQ(seen.size(), 1u) << "a refused load announces nothing";
}

TEST_F(SceneSwitch, AsyncProgressHoldsAtExactlyNineTenthsUntilActivationIsAllowed) {
    Load(Scene("order_a.json"));
    int raised = 0;
    SceneManager::sceneLoaded->AddListener([&](const SceneInfo&) { ++raised; });

    std::shared_ptr<AsyncOperation> op = SceneManager::LoadSceneAsync(Scene("order_b.json"));
    // Has to be set before the next frame ends, since an operation that may activate switches
    // scenes at the first end of frame.
    op->allowSceneActivation = false;
    EXPECT_EQ(op->progress(), 0.f);
    EXPECT_FALSE(op->isDone());
    // Several frames, to show that the held state is stable: progress neither creeps on nor does
    // the old scene get torn down early.
    for (int i = 0; i < 5; ++i) {
        Frame();
        EXPECT_EQ(op->progress(), 0.9f);
        EXPECT_FALSE(op->isDone());
        EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_a.json"));
        EXPECT_NE(Object("A1"), nullptr);
        EXPECT_EQ(CountOf("B1.Awake"), 0) << "a held scene runs no component code";
    }
    op->allowSceneActivation = true;
    EXPECT_EQ(op->progress(), 0.9f) << "activation waits for the end of the frame";
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_b.json"));
    EXPECT_EQ(raised, 1);
    EXPECT_LT(IndexOf("A1.OnDestroy"), IndexOf("B1.Awake"));
}

TEST_F(SceneSwitch, AsyncWithActivationAllowedSwitchesAtTheFirstEndOfFrame) {
    Load(Scene("order_a.json"));
    // allowSceneActivation is left untouched, so this also fixes its default as true. Progress
    // goes straight to 1 within the frame and the hold at 0.9 is not seen from outside.
    auto op = SceneManager::LoadSceneAsync(SceneManager::BuildIndexOf(Scene("order_b.json")));
    EXPECT_FALSE(op->isDone());
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.f);
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_b.json"));
}

TEST_F(SceneSwitch, AsyncOfABrokenSceneEndsFailedAndKeepsTheCurrentScene) {
    Load(Scene("order_a.json"));
    auto op = SceneManager::LoadSceneAsync(Broken("unknown_ref.json"));
    Frame();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(op->failed());
    // Code that waits for progress to reach 0.9 would therefore never finish on a failed load;
    // isDone and failed are what tell it to stop.
    EXPECT_EQ(op->progress(), 0.f) << "a failed load never reports itself ready to activate";
    EXPECT_NE(op->error().find("reference to unknown id \"nobody\""), std::string::npos) << op->error();
    EXPECT_EQ(SceneManager::GetActiveScene().path, Scene("order_a.json"));

    // An unlisted path is refused during the call itself, so the operation comes back already done
    // and no frame is needed. The broken file above is listed, and its failure is checked only
    // after a frame.
    auto unknown = SceneManager::LoadSceneAsync("content/scenes/NotListed.json");
    EXPECT_TRUE(unknown->isDone());
    EXPECT_TRUE(unknown->failed());
}

TEST_F(SceneSwitch, QueuedLoadsEndWithTheirSession) {
    // Declared outside the inner block so that the operation can still be examined once its
    // session has ended.
    std::shared_ptr<engine::AsyncOperation> op;
    {
        // The inner session gets its own content root and build list before it loads anything.
        engine::SessionState::Scope earlier;
        engine::ContentPaths::SetRoot(ZARNEL_SOURCE_DIR);
        ASSERT_TRUE(SceneManager::SetBuildList(FixtureScenes()));
        Load(Scene("order_a.json"));
        SceneManager::LoadScene(Scene("order_b.json"));
        // No frame runs before the block closes, so both this request and the one above are still
        // waiting when their session ends.
        op = SceneManager::LoadSceneAsync(Scene("basic.json"));
    }
    // This frame belongs to the outer session. Had the queue been shared, one of the two scenes
    // would become active here.
    Frame();
    EXPECT_EQ(SceneManager::GetActiveScene().path, "") << "this session has loaded nothing";
    EXPECT_FALSE(op->isDone());
}
