// The review prompt on a simulated real clock: the automatic prompt needs
// build index 10 or more, 300 s since the start or the last shown dialog,
// and a request object; the menu's button ignores the waits and restarts
// them; a missing request is fetched, a failed fetch retried 140 s later; a
// failed launch keeps the prompt allowed; a paused game stops no wait. And
// the desktop's dialog: "Rate" opens the store page, either button ends the
// launch without error.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/UrlOpener.h"
#include "game/level/LevelHooks.h"
#include "game/services/GPGSIds.h"
#include "game/services/ReviewController.h"
#include "game/services/ReviewDialog.h"
#include "tests/game/services/ServicesFixture.h"

namespace services_test {
namespace {

using Code = engine::ReviewErrorCode;

// Four frames a second of real time.
class ReviewTest : public ServicesTest {
protected:
    // The coarse step keeps the long waits cheap: 300 s take 1200 frames instead of 18000 at the
    // fixture's default rate. A quarter is also exact in binary, so the added steps gather no
    // rounding error.
    ReviewTest() : ServicesTest(0.25) {}
    // Both settings are global and would carry over into the next case if left changed.
    void TearDown() override {
        engine::AppInfo::SetDevelopmentRun(false);
        engine::Time::SetTimeScale(1.f);
        ServicesTest::TearDown();
    }
    // The two frames take half a second, so the component's waits begin slightly after the case
    // does. The cases therefore check a second or more to either side of a limit.
    ReviewController* Start() {
        ReviewController* r = Make<ReviewController>("Review");
        RunFrames(2);  // started, first request answered
        return r;
    }
    // Runs until `seconds` of real time have passed since the clock began.
    void RunUntil(double seconds) {
        while (engine::Time::unscaledTime() + 1e-9 < seconds) RunFrames(1);
    }
};

// `prompts` is what the call returns and `launches` is whether the review service was reached.
// They differ in the fourth row, where index and wait are met but no request is held: the call
// returns true and nothing is launched.
TEST_F(ReviewTest, TheAutomaticPromptNeedsTheIndexTheWaitAndARequest) {
    struct Case {
        double at;
        int index;
        bool held;
        bool prompts, launches;
    };
    const Case cases[] = {
        {301, 9, true, false, false},  {299, 10, true, false, false}, {301, 10, true, true, true},
        {301, 10, false, true, false}, {299, 9, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index) + " at " + std::to_string(c.at) +
                     (c.held ? " s, request held" : " s, no request"));
        enginetest::StartCaseAfresh();
        review_->launches = 0;
        // Set before `Start`, whose two frames already answer the first fetch. It stays in force
        // for the whole case, so the retries near 140 s and 280 s fail too and no request is held
        // at 301 s.
        review_->requestResult = c.held ? Code::NoError : Code::ErrorRequestingFlow;
        const double start = engine::Time::unscaledTime();  // each case counts from its own start
        ReviewController* r = Start();
        EXPECT_EQ(r->HoldsRequest(), c.held);
        RunUntil(start + c.at);
        EXPECT_EQ(LevelHooks::Find<LevelReviewHook>()->TryShowReviewPrompt(c.index), c.prompts);
        RunFrames(2);
        EXPECT_EQ(review_->launches, c.launches ? 1 : 0);
        if (c.prompts && !c.held) {
            EXPECT_TRUE(engine::Log::Contains("Play Review Info Object is Null, could not show prompt."));
        }
    }
}

// The success at about 301 s uses up the request and starts a new 300 s wait, which ends shortly
// after 601 s. The checks at 600 s and 603 s enclose that moment.
TEST_F(ReviewTest, AShownDialogRestartsTheWaitSoTheNextWinDoesNotPrompt) {
    ReviewController* r = Start();
    RunUntil(301);
    ASSERT_TRUE(r->TryShowReviewPrompt(10));
    RunFrames(2);
    EXPECT_TRUE(engine::Log::Contains("Review Shown Successfully!"));
    EXPECT_FALSE(r->canShowPrompt);
    EXPECT_FALSE(r->TryShowReviewPrompt(12)) << "a win right after the dialog";
    // The fetch loop comes round every 140 s, so 141 s include one pass wherever it stood when the
    // dialog was shown.
    RunUntil(301 + 141);
    EXPECT_TRUE(r->HoldsRequest()) << "the fetch loop replaced the used request";
    RunUntil(301 + 299);
    EXPECT_FALSE(r->canShowPrompt);
    RunUntil(301 + 302);
    EXPECT_TRUE(r->canShowPrompt) << "the wait ran its full length again";
}

// The press at 100 s moves the end of the wait from 300 s to about 400 s. Still being barred at
// 302 s and allowed at 401 s tells a restarted wait from one left running.
TEST_F(ReviewTest, TheMenuButtonIgnoresTheWaitsAndRestartsThem) {
    ReviewController* r = Start();
    RunUntil(100);
    GameHooks::Find<GameReviewHook>()->ShowReview();
    RunFrames(2);
    EXPECT_EQ(review_->launches, 1);
    RunUntil(302);
    EXPECT_FALSE(r->canShowPrompt) << "the first wait was stopped, not left to end at 300 s";
    RunUntil(401);
    EXPECT_TRUE(r->canShowPrompt);
}

TEST_F(ReviewTest, WithoutARequestTheButtonFetchesOneAndTheNextPressShows) {
    review_->requestResult = Code::ErrorRequestingFlow;
    ReviewController* r = Start();
    EXPECT_TRUE(engine::Log::Contains("ErrorRequestingFlow"));
    // The service recovers before the press, while the loop's own retry is still more than two
    // minutes away. The request held two frames later can thus only come from the press.
    review_->requestResult = Code::NoError;
    r->ShowReview();
    EXPECT_TRUE(engine::Log::Contains("Play Review Info Object is Null, could not show prompt."));
    RunFrames(2);
    // The press that fetched a request does not go on to show it; the player has to press again.
    EXPECT_EQ(review_->launches, 0);
    EXPECT_TRUE(r->HoldsRequest());
    r->ShowReview();
    RunFrames(2);
    EXPECT_EQ(review_->launches, 1);
}

// The first fetch comes within the start frames, so the retry is due just after 140 s. At 139 s it
// must not have come, and by 142 s it must have come exactly once.
TEST_F(ReviewTest, AFailedFetchIsRetried140sLater) {
    review_->requestResult = Code::ErrorRequestingFlow;
    Start();
    EXPECT_EQ(review_->requests, 1);
    RunUntil(139);
    EXPECT_EQ(review_->requests, 1);
    RunUntil(142);
    EXPECT_EQ(review_->requests, 2);
}

TEST_F(ReviewTest, AFailedLaunchKeepsThePromptAllowed) {
    review_->launchResult = Code::ErrorLaunchingFlow;
    ReviewController* r = Start();
    RunUntil(301);
    // True here means that a prompt was attempted; the launch fails only in the frames that
    // follow.
    ASSERT_TRUE(r->TryShowReviewPrompt(10));
    RunFrames(2);
    EXPECT_TRUE(engine::Log::Contains("Error launching app review: ErrorLaunchingFlow"));
    EXPECT_TRUE(r->canShowPrompt);
}

TEST_F(ReviewTest, APausedGameStopsNoWait) {
    ReviewController* r = Start();
    // Scaled time now stands still, while `RunUntil` measures unscaled time and so still ends. A
    // wait counted in scaled time would never finish here.
    engine::Time::SetTimeScale(0.f);
    RunUntil(301);
    EXPECT_TRUE(r->canShowPrompt);
}

TEST_F(ReviewTest, ADevelopmentRunFetchesNothing) {
    engine::AppInfo::SetDevelopmentRun(true);
    Start();
    // Runs past the 140 s mark, so both the first fetch and its retry would have shown up.
    RunUntil(150);
    EXPECT_EQ(review_->requests, 0);
}

TEST_F(ReviewTest, TheDesktopDialogRatesOrNotAndEndsTheLaunchWithoutError) {
    for (const bool rate : {true, false}) {
        SCOPED_TRACE(rate ? "Rate" : "Not now");
        enginetest::StartCaseAfresh();
        // Without this the success line of the first pass would still be in the buffer, and the
        // check that it is absent would fail in the second.
        engine::Log::ClearBuffer();
        auto opener = std::make_unique<engine::RecordingUrlOpener>();
        engine::RecordingUrlOpener* links = opener.get();
        engine::UrlOpener::Use(std::move(opener));
        // Replaces the fixture's fake before the controller starts, so the first request already
        // goes to the desktop service. `review_` no longer stands for the service in use.
        engine::ReviewService::Use(std::make_unique<engine::DesktopReviewService>());
        ReviewController* r = Start();
        ASSERT_TRUE(r->HoldsRequest());
        r->ShowReview();
        RunFrames(3);
        ReviewDialog* dialog = ReviewDialog::Open();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->window && dialog->window->isOn);
        EXPECT_EQ(dialog->window->windowTitle->text, "Enjoying Zarnel?");
        if (rate)
            dialog->window->buttons[0]->Press();
        else
            dialog->window->buttons[1]->Press();
        // The press alone must not complete the launch; success is logged only in the frames after
        // it, once the dialog is gone.
        EXPECT_FALSE(engine::Log::Contains("Review Shown Successfully!")) << "not before the dialog has gone";
        RunFrames(4);
        EXPECT_EQ(ReviewDialog::Open(), nullptr);
        EXPECT_TRUE(engine::Log::Contains("Review Shown Successfully!"));
        EXPECT_EQ(links->opened,
                  rate ? std::vector<std::string>{GPGSIds::Get().storePage} : std::vector<std::string>{});
        engine::UrlOpener::Use(nullptr);
    }
}

}  // namespace
}  // namespace services_test
