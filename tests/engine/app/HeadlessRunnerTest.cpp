// The headless runner as tests and tools use it: touches reach the frame
// they were injected before, a recorded session plays back to the same
// touches and the same state, and sessions do not leak into one another.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"

namespace engine {
namespace test_platform {

// Writes down every touch the game sees, frame by frame.
class TouchLog : public Component {
    ZARNEL_COMPONENT(TouchLog)
public:
    // Static, so the lines outlive the runner and its objects and two sessions can be compared.
    // For the same reason a test has to clear them before each session it logs.
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    // Frame, finger, phase, position and movement all go into the line, so a touch that comes a
    // frame late or in another order makes the lists differ.
    void Update() override {
        for (int i = 0; i < Input::touchCount(); ++i) {
            const Touch t = Input::GetTouch(i);
            std::ostringstream s;
            s << Time::frameCount() << " f" << t.fingerId << ' ' << TouchPhaseName(t.phase) << " (" << t.position.x
              << ',' << t.position.y << ") d(" << t.deltaPosition.x << ',' << t.deltaPosition.y << ')';
            Lines().push_back(s.str());
        }
    }
};
ZARNEL_REGISTER(TouchLog, "PlatformTestTouchLog") {}

// A little game state that depends on time, touches and random draws: a dot
// that jitters each fixed step and jumps to every new touch.
class Jitter : public Component {
    ZARNEL_COMPONENT(Jitter)
public:
    glm::vec2 position{0.f};
    // -1 means no touch yet; only the first Began sets it.
    std::int64_t firstTouchFrame = -1;
    // Each step takes two random draws, so both the seed and the number of fixed steps show in the
    // position.
    void FixedUpdate() override {
        position += glm::vec2(Random::Range(-1.f, 1.f), Random::Range(-1.f, 1.f)) * Time::fixedDeltaTime();
    }
    // A new touch replaces the position outright, which discards the jitter gathered so far.
    void Update() override {
        for (const Touch& t : Input::touches()) {
            if (t.phase != TouchPhase::Began) continue;
            if (firstTouchFrame < 0) firstTouchFrame = Time::frameCount();
            position = t.position;
        }
    }
    // Packs the raw bits of x into the upper half and those of y into the lower, so equality means
    // bit for bit, with no tolerance. For (1, 0) the result is 0x3F80000000000000.
    std::uint64_t Hash() const {
        return (static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(position.x)) << 32) |
               std::bit_cast<std::uint32_t>(position.y);
    }
};
ZARNEL_REGISTER(Jitter, "PlatformTestJitter") {}

class PauseLog : public Component {
    ZARNEL_COMPONENT(PauseLog)
public:
    std::vector<std::pair<bool, std::int64_t>> calls;  // (paused, frame count)
    void OnApplicationPause(bool paused) override { calls.emplace_back(paused, Time::frameCount()); }
};
ZARNEL_REGISTER(PauseLog, "PlatformTestPauseLog") {}

// Changes a setting in one known frame: counting starts at 0, so frame 2 is the third step.
class WritesSetting : public Component {
    ZARNEL_COMPONENT(WritesSetting)
public:
    void Update() override {
        if (Time::frameCount() == 2) SettingsStore::Get().SetInt("platformTestFrame", 2);
    }
};
ZARNEL_REGISTER(WritesSetting, "PlatformTestWritesSetting") {}

HeadlessOptions Seeded(std::uint64_t seed) {
    HeadlessOptions o;
    o.seed = seed;
    return o;
}

template <typename T>
T* Spawn(const char* name) {
    return World::Get().CreateGameObject(name)->AddComponent<T>();
}

// One scripted session: a click within one frame, a drag, a second finger
// and a cancel — the cases where a replay could lose or shift an event.
void Script(HeadlessRunner& r) {
    r.Step(2);
    // Both phases go in before the same step, so the whole click falls within one frame.
    r.InjectTouch(0, TouchPhase::Began, {100, 200});
    r.InjectTouch(0, TouchPhase::Ended, {100, 200});
    r.Step(3);
    r.InjectTouch(0, TouchPhase::Began, {300.5f, 400.25f});
    r.Step();
    // Finger 0 moves by (7, -3) a frame and ends at (328.5, 388.25). In the second round finger 1
    // comes down in the same frame as a move.
    for (int i = 1; i <= 4; ++i) {
        r.InjectTouch(0, TouchPhase::Moved, {300.5f + 7.f * i, 400.25f - 3.f * i});
        if (i == 2) r.InjectTouch(1, TouchPhase::Began, {900, 1800});
        r.Step();
    }
    // Goes straight to the input, not through the runner, while both fingers are still down. The
    // 30 frames after it let the jitter run on; the script takes 40 frames in all.
    Input::CancelAll();
    r.Step(30);
}

TEST(HeadlessRunner, ATouchInjectedBeforeAFrameChangesThatFramesUpdate) {
    Log::ClearBuffer();
    HeadlessRunner runner;
    Jitter* probe = Spawn<Jitter>("probe");
    runner.Step(5);
    // After five steps this is the number the next step will run under, so the touch must be seen
    // in exactly that frame.
    const std::int64_t n = runner.Frame();
    runner.InjectTouch(0, TouchPhase::Began, {42, 43});
    runner.Step();
    EXPECT_EQ(probe->firstTouchFrame, n) << "the engine added a frame between the touch and the game";
    EXPECT_EQ(probe->position, glm::vec2(42, 43)) << "the touch must land after that frame's fixed steps";
}

TEST(HeadlessRunner, RecordThenPlaybackGivesTheSameTouchesAndTheSameState) {
    TouchLog::Lines().clear();
    std::optional<Replay> recorded;
    // Declared outside the block because the first runner must be gone before the second is made:
    // only one session may run at a time.
    std::uint64_t recordedState = 0;
    {
        HeadlessRunner runner(Seeded(1234));
        std::string error;
        // Has to come before the first step, as recording cannot begin later in a session.
        ASSERT_TRUE(runner.StartRecording(&error)) << error;
        Spawn<TouchLog>("log");
        Jitter* j = Spawn<Jitter>("jitter");
        Script(runner);
        recorded = runner.Recorded();
        recordedState = j->Hash();
    }
    // A copy, since the shared list is cleared before the playback.
    const std::vector<std::string> first = TouchLog::Lines();
    ASSERT_TRUE(recorded);
    // Without this, two empty logs would compare equal and the test would pass on nothing.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(recorded->seed, 1234u);

    // Through the file format, as a replay on disk would be.
    std::string error;
    std::optional<Replay> replay = Replay::FromJson(recorded->ToJson(), &error);
    ASSERT_TRUE(replay) << error;

    TouchLog::Lines().clear();
    // The options come from the replay, so the seed is the recorded one. The objects are then
    // created in the same order as in the recorded session.
    HeadlessRunner runner(HeadlessOptions::For(*replay));
    Spawn<TouchLog>("log");
    Jitter* j = Spawn<Jitter>("jitter");
    // The touches now come from the replay alone; the script is not run again, and the step count
    // below is the recorded one.
    runner.Play(*replay);
    runner.Step(replay->frames);
    EXPECT_EQ(TouchLog::Lines(), first);
    EXPECT_EQ(j->Hash(), recordedState);
}

TEST(HeadlessRunner, TheSameSessionTwiceEndsInTheSameStateAndAnotherSeedDoesNot) {
    // Each call makes a runner and destroys it on return, so the three sessions run one after
    // another. Both hashes are read while the session is still alive.
    auto play = [](std::uint64_t seed) {
        HeadlessRunner runner(Seeded(seed));
        Jitter* j = Spawn<Jitter>("jitter");
        Script(runner);
        return std::pair(j->Hash(), runner.StateHash());
    };
    // Equal results for the two runs with seed 5 also show that the first left nothing behind for
    // the second. The last new touch, at (900, 1800), wipes out earlier jitter, so the difference
    // with seed 6 comes from the fixed steps after it.
    const auto a = play(5), b = play(5), c = play(6);
    EXPECT_EQ(a, b);
    EXPECT_NE(a.first, c.first) << "the test state must depend on the seed, or it proves nothing";
}

TEST(HeadlessRunner, ReportsNotPausedOnceAtStartAsAPhoneDoes) {
    HeadlessRunner runner;
    PauseLog* log = Spawn<PauseLog>("pause");
    EXPECT_TRUE(log->calls.empty());
    runner.Step(3);
    // Three frames, one report, and it carries frame count 0.
    ASSERT_EQ(log->calls.size(), 1u);
    EXPECT_EQ(log->calls[0], std::pair(false, std::int64_t{0}));
    runner.session().OnWindowEvent(AppLifecycle::WindowEvent::FocusLost);
    EXPECT_TRUE(runner.session().Paused());
    runner.session().OnWindowEvent(AppLifecycle::WindowEvent::Minimised);  // still the same pause
    runner.session().OnWindowEvent(AppLifecycle::WindowEvent::Restored);
    runner.session().OnWindowEvent(AppLifecycle::WindowEvent::FocusGained);
    // The start, one pause and one resume: four window events add only two calls.
    EXPECT_EQ(log->calls.size(), 3u);
    EXPECT_FALSE(runner.session().Paused());
}

TEST(HeadlessRunner, SettingsAreFlushedAtTheEndOfTheFrameThatChangedThem) {
    const std::filesystem::path before = Folders::Root();
    std::filesystem::path root;
    {
        HeadlessRunner runner;
        root = runner.session().DataRoot();
        Spawn<WritesSetting>("writer");
        const std::filesystem::path file = Folders::Config() / "settings.json";
        // Runs frames 0 and 1, before the component changes the setting; the single step after it
        // is frame 2, at whose end the file must exist.
        runner.Step(2);
        EXPECT_FALSE(std::filesystem::exists(file));
        runner.Step();
        EXPECT_TRUE(std::filesystem::exists(file));
        EXPECT_FALSE(SettingsStore::Get().IsDirty());
        EXPECT_EQ(root, Folders::Root()) << "the runner keeps its files in its own folder";
    }
    EXPECT_FALSE(std::filesystem::exists(root)) << "the private folder goes with the runner";
    // The runner's end also puts back the root folder that was set before it.
    EXPECT_EQ(Folders::Root(), before);
    // The next session starts without the old one's settings.
    HeadlessRunner next;
    EXPECT_FALSE(SettingsStore::Get().HasKey("platformTestFrame"));
}

TEST(HeadlessRunner, OnlyOneSessionRunsAtATime) {
    HeadlessRunner runner;
    EXPECT_THROW(HeadlessRunner{}, std::logic_error);
    // The refused second runner must leave the first one able to go on.
    runner.Step();
}

TEST(HeadlessRunner, RecordingMustStartWithTheSession) {
    HeadlessRunner runner;
    // A single frame is already too late to start recording.
    runner.Step();
    std::string error;
    EXPECT_FALSE(runner.StartRecording(&error));
    EXPECT_NE(error.find("first frame"), std::string::npos) << error;
}

TEST(HeadlessRunner, TheSimulatedScreenIsTheRequestedSize) {
    HeadlessOptions o;
    o.width = 720;
    o.height = 1280;
    HeadlessRunner runner(o);
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    // 60 frames of simulated time make one second whatever the real speed of the machine, hence
    // the tiny tolerance.
    runner.Step(60);
    EXPECT_NEAR(runner.session().ClockSeconds(), 1.0, 1e-9);
}

}  // namespace test_platform
}  // namespace engine
