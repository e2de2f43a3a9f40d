// Replays repeat: the physics state a recording ends in is the state its
// playback ends in — in this process twice over, and in this build against
// a replay that a Release build recorded (data/ReplayBodies.replay.json).
//
// To record the fixture again after a deliberate change of the simulation,
// run a Release build of the tests with ZARNEL_WRITE_REPLAY_FIXTURES=1:
//   cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build/release
//   ZARNEL_WRITE_REPLAY_FIXTURES=1 build/release/engine_tests --gtest_filter='ReplayDeterminism.*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/app/HeadlessRunner.h"
#include "engine/content/Fields.h"
#include "engine/core/Random.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {
namespace test_platform {

// Flings its body away from the drag when the finger lifts; a random nudge
// of where it starts makes the run depend on the seed as well.
class Flinger : public Component {
    ZARNEL_COMPONENT(Flinger)
public:
    float strength = 0.02f;  // newton-seconds per pixel of drag
    void Awake() override {
        transform().SetPosition(transform().position() + glm::vec3(Random::Range(-0.2f, 0.2f), 0.f, 0.f));
    }
    void Update() override {
        for (const Touch& t : Input::touches()) {
            if (t.phase == TouchPhase::Began) began_ = t.position;
            if (t.phase != TouchPhase::Ended) continue;
            if (auto* body = GetComponent<Rigidbody2D>())
                body->AddForce((began_ - t.position) * strength, ForceMode2D::Impulse);
        }
    }

private:
    glm::vec2 began_{0.f};
};
ZARNEL_REGISTER(Flinger, "PlatformTestFlinger") { b.Field("strength", &Flinger::strength); }

const std::string kScene = "tests/engine/replay/data/ReplayBodies.json";
const std::string kFixture = std::string(ZARNEL_SOURCE_DIR) + "/tests/engine/replay/data/ReplayBodies.replay.json";

HeadlessOptions Options(std::uint64_t seed) {
    HeadlessOptions o;
    o.seed = seed;
    o.buildList = {kScene};
    return o;
}

// Pull back from the ball and let go, twice, the second time within one frame.
Replay Record(std::uint64_t seed, float pull) {
    HeadlessRunner runner(Options(seed));
    std::string error;
    EXPECT_TRUE(runner.StartRecording(&error)) << error;
    EXPECT_TRUE(runner.LoadScene(kScene, &error)) << error;
    runner.Step(20);
    runner.InjectTouch(0, TouchPhase::Began, {300, 400});
    runner.Step();
    for (int i = 1; i <= 5; ++i) {
        runner.InjectTouch(0, TouchPhase::Moved, {300 - pull * i, 400 - pull * i * 0.5f});
        runner.Step();
    }
    runner.InjectTouch(0, TouchPhase::Ended, {300 - pull * 5, 400 - pull * 2.5f});
    runner.Step(90);
    runner.InjectTouch(0, TouchPhase::Began, {700, 300});
    runner.InjectTouch(0, TouchPhase::Ended, {760, 250});
    runner.Step(400);
    return *runner.Recorded();
}

TEST(ReplayDeterminism, ARecordingPlaysBackToTheSameStateAndOtherTouchesDoNot) {
    const Replay a = Record(3, 40.f);
    ASSERT_TRUE(a.stateHash);
    // Its playback length ends 300 frames after the last touch: the hash is of that frame.
    EXPECT_EQ(a.hashAfterFrames, a.PlaybackLength());

    const ReplayRun first = HeadlessRunner::RunReplay(a, std::nullopt, std::nullopt, {kScene});
    const ReplayRun second = HeadlessRunner::RunReplay(a, std::nullopt, std::nullopt, {kScene});
    ASSERT_TRUE(first.loaded) << first.error;
    EXPECT_EQ(first.hashMatch, true);
    EXPECT_EQ(second.hashMatch, true);
    EXPECT_EQ(first.stateHash, second.stateHash);

    // The check must be able to fail: another drag, another seed, another end.
    EXPECT_NE(Record(3, 35.f).stateHash, a.stateHash);
    EXPECT_NE(Record(4, 40.f).stateHash, a.stateHash);
}

TEST(ReplayDeterminism, AReleaseRecordingRepeatsInThisBuild) {
    if (std::getenv("ZARNEL_WRITE_REPLAY_FIXTURES")) {
        std::string error;
        ASSERT_TRUE(Record(3, 40.f).Save(kFixture, &error)) << error;
        GTEST_SKIP() << "wrote " << kFixture;
    }
    std::string error;
    std::optional<Replay> fixture = Replay::Load(kFixture, &error);
    ASSERT_TRUE(fixture) << error << " (see the top of this file to record it)";
    ASSERT_TRUE(fixture->stateHash);
    const ReplayRun run = HeadlessRunner::RunReplay(*fixture, std::nullopt, std::nullopt, {kScene});
    ASSERT_TRUE(run.loaded) << run.error;
    EXPECT_EQ(run.hashMatch, true) << "this build ended in " << FormatStateHash(run.stateHash.value_or(0))
                                   << ", the recording in " << FormatStateHash(*fixture->stateHash);
}

}  // namespace test_platform
}  // namespace engine
