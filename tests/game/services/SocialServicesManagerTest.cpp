// Signing in and reporting: the client's answer sets the two flags; the
// achievements list signs in first and never twice at once; a client that
// never answers fails the sign-in after 30 s of real time; reports vanish
// silently while signed out or in a development run, and nothing that is
// not a finite number is ever sent.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/platform/AppInfo.h"
#include "game/services/SocialServicesManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace services_test {
namespace {

using SignIn = engine::FakeGameServices::SignIn;

class SignInTest : public ServicesTest {
protected:
    // At four frames a second the 30 s limit is 120 frames.
    SignInTest() : ServicesTest(0.25) {}
    // The development flag is global, so a case that fails before resetting it would otherwise
    // affect the next one.
    void TearDown() override {
        engine::AppInfo::SetDevelopmentRun(false);
        ServicesTest::TearDown();
    }
    // The outcome is set before the component is made, because making it already calls the client.
    // The one frame afterwards delivers the answer; with `Never` the sign-in is still open when
    // this returns.
    SocialServicesManager* Start(SignIn outcome) {
        games_->signIn = outcome;
        SocialServicesManager* s = Make<SocialServicesManager>("Social");
        EXPECT_TRUE(SocialServicesManager::signingIn()) << "the sign-in starts when the component is made";
        EXPECT_FALSE(SocialServicesManager::signedIn()) << "an answer never comes inside the call";
        RunFrames(1);
        return s;
    }
};

TEST_F(SignInTest, ASuccessSignsIn) {
    Start(SignIn::Succeed);
    EXPECT_TRUE(SocialServicesManager::signedIn());
    EXPECT_FALSE(SocialServicesManager::signingIn());
    EXPECT_TRUE(engine::Log::Contains("Successfully signed in to play games"));
    EXPECT_EQ(games_->initialized, 1);
    EXPECT_EQ(games_->activated, 1);
}

// A refusal clears the signing-in flag too, so a failed attempt does not block the next one.
TEST_F(SignInTest, AFailureLeavesThePlayerSignedOut) {
    Start(SignIn::Fail);
    EXPECT_FALSE(SocialServicesManager::signedIn());
    EXPECT_FALSE(SocialServicesManager::signingIn());
    EXPECT_TRUE(engine::Log::Contains("Failed to sign in to play games"));
}

TEST_F(SignInTest, DebugModeSwitchesTheClientsLogOn) {
    // Has to be set before `Start`, since the client is set up while the component is being made.
    game_->debugMode = true;
    Start(SignIn::Succeed);
    EXPECT_TRUE(games_->debugLog);
}

// A request for the list during a sign-in is refused, not queued: no list opens and the client is
// not called again. Once the attempt has timed out, the same request starts a second sign-in and
// opens the list on success.
TEST_F(SignInTest, TheListAskedForWhileSigningInStartsNoSecondSignIn) {
    SocialServicesManager* s = Start(SignIn::Never);
    s->ShowAchievementsUI();
    EXPECT_EQ(games_->authenticateCalls, 1);
    EXPECT_EQ(games_->listsShown, 0);
    EXPECT_EQ(engine::Log::Count("Could not show achievements as player was not signed in."), 1u);

    // The client stays silent: after 30 s the sign-in has failed, and the
    // list may try again.
    RunFrames(4 * 29);
    // One frame in `Start` and 116 here make 29.25 s, just short of the limit. The next eight
    // bring it to 31.25 s, past it.
    EXPECT_TRUE(SocialServicesManager::signingIn());
    RunFrames(8);
    EXPECT_FALSE(SocialServicesManager::signingIn());
    EXPECT_FALSE(SocialServicesManager::signedIn());
    games_->signIn = SignIn::Succeed;
    s->ShowAchievementsUI();
    EXPECT_EQ(games_->authenticateCalls, 2);
    RunFrames(1);
    EXPECT_TRUE(SocialServicesManager::signedIn());
    EXPECT_EQ(games_->listsShown, 1) << "the list opens once signed in";
    EXPECT_TRUE(engine::Log::Contains("Successfully signed in to games services"));
    // Already signed in, so the list opens within the call, with no frame run and no further
    // sign-in.
    s->ShowAchievementsUI();
    EXPECT_EQ(games_->listsShown, 2);
}

// The client keeps the callback instead of calling it, which lets the case deliver the answer at a
// moment of its own choosing. `late` is declared before the client because the client writes into
// it through a pointer.
TEST_F(SignInTest, ALateAnswerAfterTheTimeoutChangesNothing) {
    SocialServicesManager* s = Start(SignIn::Never);
    engine::GameServices::Result late;
    // A client that answers only after the game gave up.
    struct SlowClient final : engine::GameServices {
        engine::GameServices::Result* keep;
        explicit SlowClient(engine::GameServices::Result* k) : keep(k) {}
        void SetDebugLogEnabled(bool) override {}
        void Initialize(const engine::GameServicesConfig&) override {}
        void Activate() override {}
        void Authenticate(Result done) override { *keep = std::move(done); }
        void ShowAchievementsUI() override {}
        void ReportProgress(const std::string&, double, Result) override {}
    };
    engine::GameServices::Use(std::make_unique<SlowClient>(&late));
    // Called directly, this goes to the new client although the first attempt was never answered.
    s->AuthenticateUser();
    RunFrames(4 * 31);
    EXPECT_FALSE(SocialServicesManager::signingIn());
    // Shows that the client was really asked; otherwise the signed-out check below would pass
    // without testing anything.
    ASSERT_TRUE(late);
    // A success is the answer that could do harm here: it would sign the player in if the
    // abandoned attempt were still listened to.
    late(true);
    EXPECT_FALSE(SocialServicesManager::signedIn()) << "the answer of a sign-in given up on";
}

TEST_F(SignInTest, ReportsAreDroppedSilentlyWhileSignedOutOrInADevelopmentRun) {
    Start(SignIn::Fail);
    // The failed sign-in has logged a line of its own, which would spoil the check for an empty
    // buffer.
    engine::Log::ClearBuffer();
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAQ");
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAg", 40.f);
    EXPECT_TRUE(games_->reports.empty());
    EXPECT_TRUE(engine::Log::Buffer().empty()) << "without a log line";

    games_->signIn = SignIn::Succeed;
    SocialServicesManager::Instance()->AuthenticateUser();
    RunFrames(1);
    ASSERT_TRUE(SocialServicesManager::signedIn());
    // The player is signed in at this point, so only the development flag can hold the report
    // back.
    engine::AppInfo::SetDevelopmentRun(true);
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAQ");
    EXPECT_TRUE(games_->reports.empty());
    engine::AppInfo::SetDevelopmentRun(false);

    // Finite values are clamped to 0 to 100, so 120 arrives as 100 and -3 as 0. NaN and infinity
    // are dropped instead: infinity is not taken for 100, and NaN fails every comparison, so
    // clamping alone could not be relied on to catch it.
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAg", 120.f);
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAg", -3.f);
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAg", std::numeric_limits<float>::quiet_NaN());
    SocialServicesManager::UnlockAchievement("CgkIhLz4kZ8XEAIQAg", std::numeric_limits<float>::infinity());
    ASSERT_EQ(games_->reports.size(), 2u) << "nothing that is not a number is sent";
    EXPECT_DOUBLE_EQ(games_->reports[0].percent, 100.0);
    EXPECT_DOUBLE_EQ(games_->reports[1].percent, 0.0);
}

// The first component stays the instance and its object stays alive when another is added
// elsewhere. The frame gives a deferred destruction time to show before the checks.
TEST_F(SignInTest, ALaterCopyDestroysOnlyItsOwnObject) {
    SocialServicesManager* first = Start(SignIn::Succeed);
    engine::GameObject* other = engine::World::Get().CreateGameObject("Another scene's services");
    other->AddComponent<SocialServicesManager>();
    RunFrames(1);
    EXPECT_EQ(SocialServicesManager::Instance(), first);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_EQ(games_->authenticateCalls, 1) << "the copy signs nobody in";
}

}  // namespace
}  // namespace services_test
