// The double tap that reloads the level: two releases of one finger less
// than 0.3 s of real time apart, neither dragged, never while the ball is held.
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "tests/game/player/BallFixture.h"

namespace ball_test {
namespace {

using engine::TouchPhase;

class DoubleTap : public BallTest {
protected:
    // A press and, a frame later, its release; returns after the release frame.
    void Tap(glm::vec2 at = {2.f, 2.f}) {
        Touch(TouchPhase::Began, at);
        Frames(1);
        Touch(TouchPhase::Ended, at);
        Frames(1);
    }
};

struct TapCase {
    const char* name;
    int gapFrames;  // from the first release to the second, 1/60 s each
    enum Second { Tap, Fling, FlingWithoutGuide } second;
    bool held;
    int reloads;
};

class TapPair : public DoubleTap, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapPair, ReloadsOnlyForTwoQuickUndraggedReleases) {
    const TapCase& c = GetParam();
    if (c.second == TapCase::FlingWithoutGuide) Settings().useAim = false;
    Ball b = SpawnBall();
    if (c.held) b.circle->BlockMovement(true);
    Tap();
    ASSERT_EQ(level_->reloads, 0) << "the first tap of the scene completes nothing";
    if (c.second == TapCase::Tap) {
        Frames(c.gapFrames - 2);
        Tap();
    } else {
        // A fling: press, one drag frame, release.
        Frames(c.gapFrames - 3);
        Touch(TouchPhase::Began, {0.f, 0.f});
        Frames(1);
        Touch(TouchPhase::Moved, {0.f, -1.f});
        Frames(1);
        Touch(TouchPhase::Ended, {0.f, -1.f});
        Frames(1);
        if (!c.held) {
            ASSERT_EQ(b.movement->currentMoves, -2) << "the second touch was a fling";
        }
    }
    EXPECT_EQ(level_->reloads, c.reloads);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapPair,
    ::testing::Values(TapCase{"Quick", 10, TapCase::Tap, false, 1}, TapCase{"JustInside", 17, TapCase::Tap, false, 1},
                      TapCase{"JustOutside", 19, TapCase::Tap, false, 0},
                      TapCase{"BallHeld", 10, TapCase::Tap, true, 0},
                      TapCase{"SecondIsAFling", 10, TapCase::Fling, false, 0},
                      // Without the guide nothing marks the drag before the release itself.
                      TapCase{"SecondIsAFlingWithoutTheGuide", 10, TapCase::FlingWithoutGuide, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoubleTap, TimeRunsFromReleaseToRelease) {
    SpawnBall();
    Touch(TouchPhase::Began, {2.f, 2.f});
    Frames(1);
    Touch(TouchPhase::Ended, {2.f, 2.f});
    Frames(1);
    // A long press: 0.5 s from the first release to the second press...
    Touch(TouchPhase::Began, {2.f, 2.f});
    Frames(30);
    // ...released 0.1 s later still counts from the first release: too slow.
    Touch(TouchPhase::Ended, {2.f, 2.f});
    Frames(1);
    EXPECT_EQ(level_->reloads, 0);
    // That release starts the clock again.
    Frames(5);
    Tap();
    EXPECT_EQ(level_->reloads, 1);
}

TEST_F(DoubleTap, ACancelledTouchIsNoTap) {
    SpawnBall();
    Tap();
    Touch(TouchPhase::Began, {2.f, 2.f});
    Frames(1);
    engine::Input::CancelAll();
    Frames(1);
    EXPECT_EQ(level_->reloads, 0);
    Frames(2);
    Tap();
    EXPECT_EQ(level_->reloads, 1) << "the cancel did not restart the clock either";
}

TEST_F(DoubleTap, ItIgnoresTheMovesLeft) {
    Ball b = SpawnBall();
    b.movement->currentMoves = 0;
    Tap();
    Frames(3);
    Tap();
    EXPECT_EQ(level_->reloads, 1);
}

}  // namespace
}  // namespace ball_test
