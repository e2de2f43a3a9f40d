// Timed routines: when they run, what each wait waits for, when they die,
// and what an exception inside one ends. Frames are 1/64 s so that times
// land exactly on frames.
//
// Routines here are free functions taking pointers to the test's state: a
// coroutine lambda's captures die with the lambda, long before its first
// resumption.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/content/Fields.h"
#include "engine/core/Routine.h"
#include "tests/engine/core/CoreProbes.h"

namespace coretest {
namespace {

using engine::Routine;
using engine::RoutineHandle;
using ::testing::ElementsAre;
using Awaitable = std::function<engine::detail::WaitAwaiter()>;

// The frame being run, 1 for the first: what a test counts in.
int FrameNumber() { return static_cast<int>(engine::Time::frameCount()) + 1; }

struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

Routine Steps(std::vector<std::string>* log) {
    log->push_back("a");
    co_await engine::NextFrame();
    log->push_back("b");
    co_await engine::NextFrame();
    log->push_back("c");
}

Routine WaitOnce(Awaitable make, int* resumedAt) {
    co_await make();
    *resumedAt = FrameNumber();
}

// Counts the frames it runs in; `gone` is set when its frame is destroyed.
Routine Ticker(int* ticks, bool* gone) {
    Flag f{gone};  // NOLINT(clang-analyzer-deadcode.DeadStores): its destructor is what counts
    for (;;) {
        ++*ticks;
        co_await engine::NextFrame();
    }
}

Routine Forever() {
    for (;;) co_await engine::WaitForSeconds(1e9f);
}

Routine WaitFor(RoutineHandle other, int* resumedAt) {
    co_await other;
    *resumedAt = FrameNumber();
}

Routine Throws(int afterFrames, int* reached) {
    for (int i = 0; i < afterFrames; ++i) co_await engine::NextFrame();
    ++*reached;
    throw std::runtime_error("routine boom");
}

class Routines : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        engine::Time::SetFixedDeltaTime(0.f);
        host = Make("host");
        owner = AddProbe(*host, "H");
    }
    // Runs frames until `done` or `limit`; returns the frame number it stopped in (0: never).
    int RunUntil(const std::function<bool()>& done, int limit = 200) {
        for (int i = 0; i < limit; ++i) {
            const int frame = FrameNumber();
            Frames(1);
            if (done()) return frame;
        }
        return 0;
    }
    engine::GameObject* host = nullptr;
    CoreProbe* owner = nullptr;
    // For Ticker: members, since a routine may outlive a test body's locals.
    int ticks = 0;
    bool gone = false;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    std::vector<std::string> log;
    RoutineHandle h = owner->StartRoutine(Steps(&log));
    EXPECT_THAT(log, ElementsAre("a"));
    EXPECT_TRUE(h.IsRunning());
    Frames(1);
    EXPECT_THAT(log, ElementsAre("a", "b"));
    Frames(1);
    EXPECT_THAT(log, ElementsAre("a", "b", "c"));
    EXPECT_FALSE(h.IsRunning());
}

// What each wait waits for, counted in frames from a routine started
// between frames. Waits that are over at once still take one frame.
struct WaitRow {
    const char* what;
    float scale;
    Awaitable make;
    int resumesIn;  // frame number; 0 = not within 200 frames
    friend void PrintTo(const WaitRow& r, std::ostream* os) { *os << r.what; }
};

class Waits : public Routines, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(Waits, ResumeInTheExpectedFrame) {
    const WaitRow& row = GetParam();
    engine::Time::SetTimeScale(row.scale);
    int resumedAt = 0;
    owner->StartRoutine(WaitOnce(row.make, &resumedAt));
    EXPECT_EQ(resumedAt, 0) << row.what;
    EXPECT_EQ(RunUntil([&] { return resumedAt != 0; }), row.resumesIn) << row.what;
    EXPECT_EQ(resumedAt, row.resumesIn) << row.what;
}

RoutineHandle Finished() {
    // A routine that ends at its first run: a handle to something already over.
    auto nothing = []() -> Routine { co_return; };
    return engine::World::Get().FindObjectOfType<CoreProbe>()->StartRoutine(nothing());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Waits,
    ::testing::Values(
        WaitRow{"next frame", 1.f, [] { return engine::NextFrame(); }, 1},
        WaitRow{"0 s of game time", 1.f, [] { return engine::WaitForSeconds(0.f); }, 1},
        WaitRow{"negative game time", 1.f, [] { return engine::WaitForSeconds(-1.f); }, 1},
        WaitRow{"0 s of game time in a pause", 0.f, [] { return engine::WaitForSeconds(0.f); }, 1},
        WaitRow{"0 s of real time", 1.f, [] { return engine::WaitForSecondsRealtime(0.f); }, 1},
        WaitRow{"a condition already true", 1.f, [] { return engine::WaitUntil([] { return true; }); }, 1},
        WaitRow{"a finished routine", 1.f, [] { return engine::WaitForRoutine(Finished()); }, 1},
        WaitRow{"a routine that never started", 1.f, [] { return engine::WaitForRoutine({}); }, 1},
        WaitRow{"game seconds", 1.f, [] { return engine::WaitForSeconds(0.25f); }, 16},
        WaitRow{"game seconds at half speed", 0.5f, [] { return engine::WaitForSeconds(0.25f); }, 32},
        WaitRow{"game seconds at double speed", 2.f, [] { return engine::WaitForSeconds(0.25f); }, 8},
        WaitRow{"game seconds in a pause", 0.f, [] { return engine::WaitForSeconds(0.25f); }, 0},
        WaitRow{"real seconds", 1.f, [] { return engine::WaitForSecondsRealtime(0.25f); }, 16},
        WaitRow{"real seconds in a pause", 0.f, [] { return engine::WaitForSecondsRealtime(0.25f); }, 16},
        WaitRow{"real seconds at double speed", 2.f, [] { return engine::WaitForSecondsRealtime(0.25f); }, 16}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

// A wait that is over at once, started anywhere inside a frame, still
// resumes only in the next frame: the flow never re-enters itself in the
// frame it yielded.
struct StartPlace {
    const char* what;
    std::function<void()> CoreProbe::*hook;
    friend void PrintTo(const StartPlace& r, std::ostream* os) { *os << r.what; }
};

class SameFrame : public Routines, public ::testing::WithParamInterface<StartPlace> {};

TEST_P(SameFrame, NeverResumesTheFrameItWaited) {
    int startedIn = 0, resumedAt = 0;
    owner->*GetParam().hook = [&] {
        if (startedIn) return;
        startedIn = FrameNumber();
        owner->StartRoutine(WaitOnce([] { return engine::WaitForSeconds(0.f); }, &resumedAt));
    };
    Frames(3);
    ASSERT_NE(startedIn, 0) << GetParam().what;
    EXPECT_EQ(resumedAt, startedIn + 1) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Places, SameFrame,
                         ::testing::Values(StartPlace{"Start", &CoreProbe::onStart},
                                           StartPlace{"Update", &CoreProbe::onUpdate},
                                           StartPlace{"LateUpdate", &CoreProbe::onLateUpdate}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(Routines, WaitUntilResumesInTheFrameItsConditionTurnsTrue) {
    bool open = false;
    int checks = 0, resumedAt = 0;
    bool* openPtr = &open;
    int* checksPtr = &checks;
    owner->StartRoutine(WaitOnce(
        [openPtr, checksPtr] {
            return engine::WaitUntil([openPtr, checksPtr] {
                ++*checksPtr;
                return *openPtr;
            });
        },
        &resumedAt));
    owner->onUpdate = [&] {
        if (FrameNumber() == 5) open = true;  // routines resume after Update
    };
    Frames(8);
    EXPECT_EQ(resumedAt, 5);
    EXPECT_EQ(checks, 5);  // once a frame while waiting, never after
}

TEST_F(Routines, AWaiterResumesOnceTheRoutineItWaitsForHasEnded) {
    std::vector<std::string> log;
    int resumedAt = 0;
    RoutineHandle steps = owner->StartRoutine(Steps(&log));  // ends in frame 2
    owner->StartRoutine(WaitFor(steps, &resumedAt));
    Frames(4);
    EXPECT_EQ(resumedAt, 2);

    // Waiting on one that is stopped, by hand or by its owner's death.
    auto* other = Make("other");
    CoreProbe* otherProbe = AddProbe(*other, "O");
    RoutineHandle byHand = otherProbe->StartRoutine(Forever());
    RoutineHandle byDeath = otherProbe->StartRoutine(Forever());
    int afterStop = 0, afterDeath = 0;
    owner->StartRoutine(WaitFor(byHand, &afterStop));
    owner->StartRoutine(WaitFor(byDeath, &afterDeath));
    Frames(2);
    const int stopFrame = FrameNumber();
    otherProbe->StopRoutine(byHand);
    EXPECT_FALSE(byHand.IsRunning());
    Frames(1);
    EXPECT_EQ(afterStop, stopFrame);
    EXPECT_EQ(afterDeath, 0);
    W().Destroy(other);
    Frames(2);
    EXPECT_NE(afterDeath, 0);
}

// A routine dies with its owner (destroyed or deactivated) or when stopped;
// it never resumes again, and its frame (with its locals) is destroyed.
struct KillRow {
    const char* what;
    std::function<void(engine::GameObject& host, CoreProbe& owner, RoutineHandle h)> kill;
    friend void PrintTo(const KillRow& r, std::ostream* os) { *os << r.what; }
};

class Deaths : public Routines, public ::testing::WithParamInterface<KillRow> {};

TEST_P(Deaths, EndTheRoutineForGood) {
    auto* parent = Make("parent");
    host->transform().SetParent(&parent->transform());
    RoutineHandle h = owner->StartRoutine(Ticker(&ticks, &gone));
    Frames(2);
    EXPECT_EQ(ticks, 3);
    engine::Ref<engine::GameObject> hostRef(host);
    GetParam().kill(*host, *owner, h);
    Frames(2);
    EXPECT_EQ(ticks, 3) << GetParam().what;
    EXPECT_TRUE(gone) << GetParam().what;
    EXPECT_FALSE(h.IsRunning()) << GetParam().what;
    // Coming back does not bring it back.
    if (hostRef) {
        parent->SetActive(true);
        host->SetActive(true);
        Frames(2);
        EXPECT_EQ(ticks, 3) << GetParam().what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Deaths,
    ::testing::Values(
        KillRow{"owner object destroyed", [](auto& go, auto&, auto) { engine::World::Get().Destroy(&go); }},
        KillRow{"owner component destroyed", [](auto&, auto& c, auto) { engine::World::Get().Destroy(&c); }},
        KillRow{"owner destroyed at once", [](auto& go, auto&, auto) { engine::World::Get().DestroyImmediate(&go); }},
        KillRow{"owner deactivated", [](auto& go, auto&, auto) { go.SetActive(false); }},
        KillRow{"owner's parent deactivated",
                [](auto& go, auto&, auto) { go.transform().parent()->gameObject().SetActive(false); }},
        KillRow{"StopRoutine", [](auto&, auto& c, auto h) { c.StopRoutine(h); }},
        KillRow{"StopAllRoutines", [](auto&, auto& c, auto) { c.StopAllRoutines(); }}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(Routines, DisablingTheOwnerComponentLeavesItsRoutinesRunning) {
    owner->StartRoutine(Ticker(&ticks, &gone));
    owner->SetEnabled(false);
    Frames(2);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Routines, CannotStartOnAnInactiveObject) {
    host->SetActive(false);
    RoutineHandle h = owner->StartRoutine(Ticker(&ticks, &gone));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(engine::Log::Contains("'host' is inactive"));
}

// A level's member routine run by a persistent controller: it belongs to
// the controller, but it must end with the level's object, since it would
// otherwise resume into a destroyed object.
class CoreLevel final : public CoreProbe {
    ZARNEL_COMPONENT(CoreLevel)
public:
    int* ticks = nullptr;
    Routine Flow() {
        for (;;) {
            ++*ticks;
            co_await engine::NextFrame();
        }
    }
};
ZARNEL_REGISTER(CoreLevel, "CoreLevel") { b.Base<CoreProbe>(); }

Routine Blink(CoreProbe& target, int* ticks) {
    for (;;) {
        ++*ticks;
        target.label = "blinked";
        co_await engine::NextFrame();
    }
}

TEST_F(Routines, AMemberRoutineRunOnAnotherComponentEndsWithItsOwnObject) {
    W().DontDestroyOnLoad(*host);  // the persistent controller
    auto* levelObject = Make("level");
    CoreLevel* level = levelObject->AddComponent<CoreLevel>();
    int flowTicks = 0, blinkTicks = 0;
    level->ticks = &flowTicks;
    RoutineHandle flow = owner->StartRoutine(level->Flow());
    RoutineHandle blink = owner->StartRoutine(Blink(*level, &blinkTicks));
    Frames(2);
    EXPECT_EQ(flowTicks, 3);
    EXPECT_EQ(blinkTicks, 3);

    W().SwitchScene("content/scenes/Next.json", 2);  // the level's scene goes
    Frames(3);
    EXPECT_EQ(flowTicks, 3);
    EXPECT_EQ(blinkTicks, 3);
    EXPECT_FALSE(flow.IsRunning());
    EXPECT_FALSE(blink.IsRunning());
    // The controller itself is untouched and can run more.
    owner->StartRoutine(Ticker(&ticks, &gone));
    Frames(1);
    EXPECT_EQ(ticks, 2);
}

// However a routine is handed the component it runs on — second parameter,
// pointer, its object, a static helper — it ends when that component goes,
// and one made before the component went is never started. Each body
// writes through its target, so a resumption into freed memory is an ASan
// report, not a quiet pass.
Routine TouchByRef(int* ticks, CoreProbe& target) {
    for (;;) {
        ++*ticks;
        target.label = "touched";
        co_await engine::NextFrame();
    }
}
Routine TouchByPointer(int* ticks, CoreProbe* target) {
    for (;;) {
        ++*ticks;
        target->label = "touched";
        co_await engine::NextFrame();
    }
}
Routine TouchObject(int* ticks, engine::GameObject* object) {
    for (;;) {
        ++*ticks;
        object->name = "touched";
        co_await engine::NextFrame();
    }
}

struct HandedRow {
    const char* what;
    std::function<Routine(int* ticks, CoreLevel& target)> make;
    friend void PrintTo(const HandedRow& r, std::ostream* os) { *os << r.what; }
};

class Handed : public Routines, public ::testing::WithParamInterface<HandedRow> {};

TEST_P(Handed, EndsWithTheComponentItRunsOn) {
    W().DontDestroyOnLoad(*host);  // the persistent runner
    engine::GameObject* levelObject = Make("level");
    CoreLevel* level = AddProbe<CoreLevel>(*levelObject, "L");
    int running = 0;
    RoutineHandle h = owner->StartRoutine(GetParam().make(&running, *level));
    Frames(1);
    EXPECT_EQ(running, 2) << GetParam().what;

    int late = 0;
    Routine madeEarly = GetParam().make(&late, *level);
    W().DestroyImmediate(levelObject);  // freed now, not at the end of a frame
    Frames(2);
    EXPECT_EQ(running, 2) << GetParam().what;
    EXPECT_FALSE(h.IsRunning()) << GetParam().what;

    RoutineHandle never = owner->StartRoutine(std::move(madeEarly));
    Frames(1);
    EXPECT_EQ(late, 0) << GetParam().what;
    EXPECT_FALSE(never.IsRunning()) << GetParam().what;
    EXPECT_TRUE(engine::Log::Contains("an object it runs on is destroyed")) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Ways, Handed,
    ::testing::Values(HandedRow{"by reference, not first", [](int* t, CoreLevel& c) { return TouchByRef(t, c); }},
                      HandedRow{"by pointer", [](int* t, CoreLevel& c) { return TouchByPointer(t, &c); }},
                      HandedRow{"its game object",
                                [](int* t, CoreLevel& c) { return TouchObject(t, &c.gameObject()); }},
                      HandedRow{"its own member routine",
                                [](int* t, CoreLevel& c) {
                                    c.ticks = t;
                                    return c.Flow();
                                }}),
    [](const auto& info) { return "Row" + std::to_string(info.index); });

TEST_F(Routines, AnExceptionEndsOnlyThatRoutineAndIsLoggedWithTheObject) {
    host->name = "Thrower";
    int reached = 0, atOnce = 0;
    RoutineHandle later = owner->StartRoutine(Throws(2, &reached));
    owner->StartRoutine(Ticker(&ticks, &gone));
    // One that throws during its first run: StartRoutine itself returns normally.
    RoutineHandle first = owner->StartRoutine(Throws(0, &atOnce));
    EXPECT_EQ(atOnce, 1);
    EXPECT_FALSE(first.IsRunning());
    Journal().clear();
    EXPECT_NO_THROW(Frames(4));
    EXPECT_EQ(reached, 1);
    EXPECT_FALSE(later.IsRunning());
    EXPECT_EQ(ticks, 5);  // the sibling routine went on
    EXPECT_EQ(engine::Log::Count("routine boom"), 2u);
    EXPECT_EQ(engine::Log::Count("'Thrower'"), 2u);
    EXPECT_EQ(Calls("LateUpdate").size(), 4u);  // and so did the frame
}

TEST_F(Routines, AConditionThatThrowsEndsOnlyItsRoutine) {
    host->name = "Thrower";
    int resumedAt = 0;
    RoutineHandle h = owner->StartRoutine(WaitOnce(
        [] { return engine::WaitUntil([]() -> bool { throw std::runtime_error("condition boom"); }); }, &resumedAt));
    owner->StartRoutine(Ticker(&ticks, &gone));
    EXPECT_NO_THROW(Frames(3));
    EXPECT_EQ(resumedAt, 0);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(engine::Log::Count("condition boom"), 1u);
    EXPECT_TRUE(engine::Log::Contains("'Thrower'"));
}

// Delayed calls: after game seconds (stretched by the scale) or real
// seconds, gone with their owner, cancelled on request.
TEST_F(Routines, InvokeCallsAfterGameOrRealTime) {
    int gameAt = 0, realAt = 0;
    engine::Time::SetTimeScale(0.5f);
    owner->Invoke([&] { gameAt = FrameNumber(); }, 0.25f);
    owner->Invoke([&] { realAt = FrameNumber(); }, 0.25f, true);
    Frames(40);
    EXPECT_EQ(gameAt, 32);
    EXPECT_EQ(realAt, 16);
}

TEST_F(Routines, CancelInvokesStopsDelayedCallsButNotRoutines) {
    int called = 0;
    owner->Invoke([&] { ++called; }, 0.1f);
    owner->Invoke([&] { ++called; }, 0.f, true);
    owner->StartRoutine(Ticker(&ticks, &gone));
    owner->CancelInvokes();
    Frames(20);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(ticks, 21);
}

TEST_F(Routines, AnInvokeDiesWithItsOwnersActivityAndMayThrow) {
    int called = 0;
    owner->Invoke([&] { ++called; }, 0.1f);
    host->SetActive(false);
    host->SetActive(true);
    auto* loud = Make("Loud");
    AddProbe(*loud, "L")->Invoke([] { throw std::runtime_error("invoke boom"); }, 0.f);
    EXPECT_NO_THROW(Frames(20));
    EXPECT_EQ(called, 0);
    EXPECT_TRUE(engine::Log::Contains("invoke boom"));
    EXPECT_TRUE(engine::Log::Contains("'Loud'"));
}

}  // namespace
}  // namespace coretest
