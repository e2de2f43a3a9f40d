/*
 * Raises events whose calls are authored in scene files and checks what reached the targets. SetUp
 * loads a scene with a panel that holds the events and a lamp that records the calls made on it.
 * Invoke runs the authored calls first and then the listeners added from code, leaving out those
 * whose target or owner is destroyed. The fault tests use the plain content fixture instead,
 * because their scenes must be refused and leave the World empty.
 */
#include "engine/content/SceneEvent.h"
#include "tests/engine/content/ContentTestFixture.h"

using engine::SceneManager;
using engine::World;
using scenetest::Receiver;

class SceneEvents : public ContentTest {
protected:
    void SetUp() override {
        ContentTest::SetUp();
        Load(Scene("events.json"));
        panel = Object("Panel")->GetComponent<Receiver>();
        lamp = Object("Lamp")->GetComponent<Receiver>();
        // A fatal failure in SetUp keeps the test body from running, so the tests use both
        // pointers without checking them.
        ASSERT_TRUE(panel && lamp);
    }
    // Both are borrowed from objects of the World and must not be read once their object is gone.
    Receiver* panel = nullptr;
    Receiver* lamp = nullptr;
};

TEST_F(SceneEvents, AuthoredCallsRunInOrderWithTheirArguments) {
    // One Ping on the panel and the seven calls on the lamp listed below make eight. Fail comes
    // before the lamp's Ping, so that Ping shows that the raise went on after the exception.
    EXPECT_EQ(panel->onFire.CallCount(), 8u);
    panel->onFire.Invoke();
    EXPECT_EQ(panel->pings, 1);
    EXPECT_EQ(lamp->lastCount, 3);
    EXPECT_FLOAT_EQ(lamp->lastSpeed, 1.5f);
    EXPECT_EQ(lamp->lastLabel, "lit");
    EXPECT_TRUE(lamp->lastFlag);
    EXPECT_EQ(lamp->lastKind, SceneTestKind::Large);
    // A call that throws is logged with its object and the rest still run.
    EXPECT_EQ(lamp->calls,
              (std::vector<std::string>{"SetCount", "SetSpeed", "SetLabel", "SetFlag", "SetKind", "Fail", "Ping"}));
    EXPECT_TRUE(engine::Log::Contains("Fail of 'Lamp': authored call failed on purpose"));
}

TEST_F(SceneEvents, ListsOfEventsEachKeepTheirCalls) {
    ASSERT_EQ(panel->onButtons.size(), 2u);
    // An event without calls keeps its place in the list, and raising it does nothing.
    EXPECT_EQ(panel->onButtons[1].CallCount(), 0u);
    panel->onButtons[1].Invoke();
    EXPECT_TRUE(lamp->calls.empty());
    panel->onButtons[0].Invoke();
    EXPECT_EQ(lamp->lastCount, 8);
}

TEST_F(SceneEvents, CodeListenersRunAfterTheAuthoredCallsWithEventRules) {
    std::vector<std::string> order;
    engine::GameObject* owner = World::Get().CreateGameObject("Listener");
    // Reads the lamp's count while the event is being raised: "plain:8" means that the authored
    // SetCount had already run; before it the count would be 0.
    panel->onButtons[0].AddListener([&] { order.push_back("plain:" + std::to_string(lamp->lastCount)); });
    // Tied to the owner's id, so it lasts only as long as that object lives.
    panel->onButtons[0].AddListener([&] { order.push_back("owned"); }, owner->Id());
    // Set by the first raise, so that later raises do not add the listener again.
    engine::ListenerId late = 0;
    panel->onButtons[0].AddListener([&] {
        // Added during a raise: counts from the next raise.
        if (!late) late = panel->onButtons[0].AddListener([&] { order.push_back("late"); });
    });
    panel->onButtons[0].Invoke();
    // "late" is missing although it was added during this very raise.
    EXPECT_EQ(order, (std::vector<std::string>{"plain:8", "owned"}));

    order.clear();
    // No frame runs between this and the next raise, so the owner counts as gone from the moment
    // of Destroy.
    World::Get().Destroy(owner);
    panel->onButtons[0].Invoke();
    EXPECT_EQ(order, (std::vector<std::string>{"plain:8", "late"})) << "a destroyed owner's listener is skipped";

    panel->onButtons[0].RemoveAllListeners();
    EXPECT_EQ(panel->onButtons[0].ListenerCount(), 0u);
    EXPECT_EQ(panel->onButtons[0].CallCount(), 1u) << "authored calls belong to the scene and stay";
}

TEST_F(SceneEvents, ACallOnADestroyedTargetIsSkipped) {
    World::Get().Destroy(&lamp->gameObject());
    // The first raise comes in the same frame as the destruction, the second after a frame has
    // passed. Each time the lamp's calls are skipped and the panel's own Ping still runs.
    panel->onFire.Invoke();
    EXPECT_EQ(panel->pings, 1);
    Frame();
    panel->onFire.Invoke();
    EXPECT_EQ(panel->pings, 2);
}

TEST_F(SceneEvents, CopiesCallTheCopiedTargets) {
    // Copying the panel and lamp together keeps each copy's calls inside the copy.
    engine::GameObject* group = World::Get().CreateGameObject("Group");
    Object("Panel")->transform().SetParent(&group->transform());
    Object("Lamp")->transform().SetParent(&group->transform());
    // Panel and lamp both sit under the group, so the target of the panel's call is part of what
    // is copied and can be swapped for its copy.
    engine::GameObject* copy = World::Get().Instantiate(*group);
    Receiver* panelCopy = copy->transform().Find("Panel")->gameObject().GetComponent<Receiver>();
    Receiver* lampCopy = copy->transform().Find("Lamp")->gameObject().GetComponent<Receiver>();
    panelCopy->onButtons[0].Invoke();
    EXPECT_EQ(lampCopy->lastCount, 8);
    // Had the copied call kept its old target, the 8 would be here and the copied lamp would have
    // stayed at 0.
    EXPECT_EQ(lamp->lastCount, 0);
}

TEST_F(SceneEvents, CallsAddedFromCodeAreCheckedByName) {
    engine::SceneEvent e;
    EXPECT_TRUE(e.AddCall(*lamp, "SetCount", 5));
    // Three refusals: a method that does not exist, a string where a whole number is wanted, and
    // an argument for a method that takes none. None of them leaves a call behind, as the count of
    // 1 below shows.
    EXPECT_FALSE(e.AddCall(*lamp, "Explode"));
    EXPECT_FALSE(e.AddCall(*lamp, "SetCount", "five"));
    EXPECT_FALSE(e.AddCall(*lamp, "Ping", 1));
    e.Invoke();
    EXPECT_EQ(lamp->lastCount, 5);
    EXPECT_EQ(e.CallCount(), 1u);
}

class SceneEventFaults : public ContentTest {};

TEST_F(SceneEventFaults, AreContentErrorsAtTheCall) {
    struct Case {
        const char* file;
        const char* field;  // after "object 'panel', component SceneTestReceiver, field "
        const char* message;
    };
    // Each file holds exactly one fault, because the loop asserts a single error per file.
    const Case cases[] = {
        {"event_unknown_target.json", "onFire[0].target", "reference to unknown id \"ghost\""},
        {"event_unknown_component.json", "onFire[0].component", "unknown component type \"SceneTestNope\""},
        {"event_component_not_on_target.json", "onFire[0].target",
         "\"lamp\" names object 'lamp', which has no SceneTestReceiver component"},
        {"event_object_without_component.json", "onFire[0].target",
         "\"panel\" names an object; give \"component\" to say which of its components to call"},
        {"event_unknown_method.json", "onFire[0].method",
         "SceneTestReceiver has no method \"Explode\" (it has Ping, SetCount, SetSpeed, SetLabel, SetFlag, SetKind, "
         "Fail)"},
        {"event_unknown_method_by_component.json", "onFire[0].method", "SceneTestReceiver has no method \"Explode\""},
        {"event_wrong_arg.json", "onFire[0].arg", "expected a whole number, found a string \"three\""},
        {"event_arg_for_no_arg.json", "onFire[0].arg", "SceneTestReceiver.Ping takes no argument"},
        {"event_bad_enum_arg.json", "onButtons[1][0].arg", "unknown name \"Huge\" (expected one of Small, Large)"},
        {"event_null_target.json", "onFire[0].target", "a call needs a target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::string> errors = SceneManager::CheckScene(Broken(c.file));
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        const std::string location =
            Broken(c.file) + ", object 'panel', component SceneTestReceiver, field " + c.field + ": ";
        // The location is compared in full from the first character, while the message may be any
        // part of the text, so the table need not spell out whole messages.
        EXPECT_EQ(errors[0].substr(0, location.size()), location) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
        EXPECT_FALSE(SceneManager::LoadSceneNow(Broken(c.file), nullptr));
        EXPECT_TRUE(World::Get().Objects().empty());
    }
}
