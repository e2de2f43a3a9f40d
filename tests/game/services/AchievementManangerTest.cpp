// The achievement rules: each counter's reports, in the order of the rules,
// with percentages in floating point and clamped; the pack and game rules
// over every mix of cleared last levels and completion flags; and one rule
// set answering the ball, the air fields and the level flow alike.
#include <gtest/gtest.h>

#include <functional>

#include "game/level/LevelHooks.h"
#include "game/services/AchievementMananger.h"
#include "game/services/GPGSIds.h"
#include "game/services/SocialServicesManager.h"
#include "tests/game/services/ServicesFixture.h"

namespace services_test {
namespace {

using Report = engine::FakeGameServices::Report;

// The same strings serve as the rules' last levels and as the levels the tests clear, so the two
// sides match by path. The tests here load no scene from them.
const std::string kP10 = "content/scenes/Pulsating10.json";
const std::string kA10 = "content/scenes/Accelerating10.json";
const std::string kS10 = "content/scenes/Shifting10.json";
const std::string kC10 = "content/scenes/Collapsing10.json";

// Tests drive the counters and flags of game_, call the rules, and read what arrived in the
// reports of games_. Both members come from the base fixture.
class AchievementRulesTest : public ServicesTest {
protected:
    // The base runs first because it provides game_ and games_. The last levels are set before the
    // first frame runs. That frame must leave the player signed in, and the reports are emptied
    // afterwards so that each test starts from none.
    void SetUp() override {
        ServicesTest::SetUp();
        rules = Make<AchievementMananger>("Rules");
        rules->lastPulsatingLevel.scenePath = kP10;
        rules->lastAcceleratingLevel.scenePath = kA10;
        rules->lastShiftingLevel.scenePath = kS10;
        rules->lastCollapsingLevel.scenePath = kC10;
        Make<SocialServicesManager>("Social");
        RunFrames(1);
        ASSERT_TRUE(SocialServicesManager::signedIn());
        games_->reports.clear();
    }
    // Drains the list as it reads it, so each call returns only what was reported since the one
    // before.
    std::vector<Report> Reports() {
        std::vector<Report> r = games_->reports;
        games_->reports.clear();
        return r;
    }
    // Goes through the game_ member, so it reaches the current controller even after a test has
    // replaced it. The path is the only part of the scene info that carries meaning here.
    void Clear(PackName pack, const std::string& path) {
        game_->AddLevelCompleted(pack, engine::SceneInfo{0, path, 0});
    }

    // Not owned: the component lives on its game object in the world, and the pointer is stale
    // once that object is destroyed.
    AchievementMananger* rules = nullptr;
};

// Compares order as well as content. The size check leaves this helper before the loop could index
// past the shorter list, but the calling test carries on. Percentages get a small tolerance
// because they are computed in floating point.
void ExpectReports(const std::vector<Report>& got, const std::vector<Report>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].id, want[i].id) << "report " << i;
        EXPECT_NEAR(got[i].percent, want[i].percent, 1e-4) << got[i].id;
    }
}

// Each row raises one counter on a fresh controller, calls the rules for it and lists the exact
// reports expected, in call order.
TEST_F(AchievementRulesTest, EachCounterReportsItsAchievementsInOrder) {
    struct Case {
        const char* what;
        std::function<void(GameController&)> count;
        std::function<void()> report;  // through the lookups gameplay uses
        std::vector<Report> want;
    };
    // Both helpers look the rules up anew at each call instead of using the fixture's pointer. The
    // rows capture them by reference, so they must be declared before the table and outlive it.
    auto ball = [] { return PlayerAchievements::Find(); };
    auto air = [] { return AirFieldAchievements::Find(); };
    const std::vector<Case> cases = {
        {"the first death",
         [](GameController& g) { g.IncNumOfDeaths(1); },
         [&] {
             // One death completes the first achievement and is 2 percent of the second, which
             // therefore needs 50.
             ball()->UnlockAchievementFirstOfMany();
             ball()->UnlockAchievementGettingTheHangOfIt();
         },
         {{GPGSIds::achievement_first_of_many(), 100}, {GPGSIds::achievement_getting_the_hang_of_it(), 2}}},
        {"no bounce yet",
         [](GameController&) {},
         [&] {
             // At zero the two rules differ: this one sends no report at all, while the next sends
             // one of 0 percent.
             ball()->UnlockAchievementBouncingAround();
             ball()->UnlockAchievementGettingDizzy();
         },
         {{GPGSIds::achievement_getting_dizzy(), 0}}},
        {"the 60th bounce",
         [](GameController& g) { g.IncNumOfBounces(60); },
         [&] {
             ball()->UnlockAchievementBouncingAround();
             ball()->UnlockAchievementGettingDizzy();
         },
         {{GPGSIds::achievement_bouncing_around(), 100}, {GPGSIds::achievement_getting_dizzy(), 100}}},
        {"37 flings",
         [](GameController& g) { g.IncNumOfImpulses(37); },
         [&] { ball()->UnlockAchievementBeyond(); },
         {{GPGSIds::achievement_beyond(), 37}}},
        {"25 colour changes",
         [](GameController& g) { g.IncNumColorShifts(25); },
         [&] {
             // 25 changes complete the first achievement and are half of the 50 that the second
             // needs.
             ball()->UnlockAchievementshifter();
             ball()->UnlockAchievementMasterCamouflage();
         },
         {{GPGSIds::achievement_shifter(), 100}, {GPGSIds::achievement_master_of_camouflage(), 50}}},
        {"a speed pad",
         [](GameController& g) { g.IncNumPushSpeedPad(1); },
         [&] {
             // One pad is 4 percent of the second achievement, so its full count is 25.
             air()->UnlockAchievementWindy();
             air()->UnlockAchievementSpeedIsKey();
         },
         {{GPGSIds::achievement_windy(), 100}, {GPGSIds::achievement_speed_is_key(), 4}}},
        {"30 speed pads",
         [](GameController& g) { g.IncNumPushSpeedPad(30); },
         [&] {
             // 30 pads against a full count of 25 would be 120 percent. The expected 100 shows the
             // clamp.
             air()->UnlockAchievementWindy();
             air()->UnlockAchievementSpeedIsKey();
         },
         {{GPGSIds::achievement_windy(), 100}, {GPGSIds::achievement_speed_is_key(), 100}}},
        {"a black hole",
         [](GameController& g) { g.IncNumPushBlackHole(1); },
         [&] {
             // Black holes have a count of their own, with the same steps as the pads: one gives
             // 100 and 4 percent.
             air()->UnlockAchievementBeatifulAndDangerous();
             air()->UnlockAchievementCantPullMe();
         },
         {{GPGSIds::achievement_beautiful_and_dangerous(), 100}, {GPGSIds::achievement_cant_pull_me(), 4}}},
        {"30 black holes",
         [](GameController& g) { g.IncNumPushBlackHole(30); },
         [&] {
             air()->UnlockAchievementBeatifulAndDangerous();
             air()->UnlockAchievementCantPullMe();
         },
         {{GPGSIds::achievement_beautiful_and_dangerous(), 100}, {GPGSIds::achievement_cant_pull_me(), 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without a new controller the counts would add up from row to row, and the row with no
        // bounce could only pass by its place in the table. The frame lets the destruction take
        // effect before the instance is looked up, and game_ must be reassigned because the old
        // pointer is stale.
        engine::World::Get().Destroy(&game_->gameObject());
        RunFrames(1);
        game_ = GameController::Instance();  // counters start again with a fresh game state
        c.count(*game_);
        c.report();
        ExpectReports(Reports(), c.want);
    }
}

// Three clears and one more make four, reported as 80 percent, so each clear is worth 20.
// Reporting twice gives the same figure, which shows that the report itself counts nothing.
TEST_F(AchievementRulesTest, FirstTryReportsTheCountAfterACleanAndADeadlyWin) {
    LevelAchievementHook* level = LevelHooks::Find<LevelAchievementHook>();
    ASSERT_EQ(level, static_cast<LevelAchievementHook*>(rules));
    game_->IncNumOfFirstTryClears(3);
    game_->IncNumOfFirstTryClears(1);  // a clean win counts, then reports
    level->UnlockAchievementFirstTry();
    level->UnlockAchievementFirstTry();  // a win with a death reports the count unchanged
    ExpectReports(Reports(), {{GPGSIds::achievement_first_try(), 80}, {GPGSIds::achievement_first_try(), 80}});
}

// Each row sets up cleared levels or completion flags, runs the pack rules once, and checks both
// the reports sent and the flags left behind.
TEST_F(AchievementRulesTest, PackRulesOverClearedLastLevelsAndFlags) {
    struct Case {
        const char* what;
        // Pairs the pack a level is recorded under with its path. Keeping them apart lets a row
        // record a path under the wrong pack.
        std::vector<std::pair<PackName, std::string>> cleared;
        std::vector<std::function<void(GameController&)>> flags;  // lambdas: see docs/architecture.md
        // Ids in the order they must be reported, which is the order of the rules and not of
        // clearing: both rows with all four packs expect P, A, S, C, Z.
        std::vector<std::string> want;
        bool packs[4];  // P A S C afterwards
        bool complete;
    };
    const std::string P = GPGSIds::achievement_complete_pulsating_pack();
    const std::string A = GPGSIds::achievement_complete_accelerating_pack();
    const std::string S = GPGSIds::achievement_complete_shifting_pack();
    const std::string C = GPGSIds::achievement_complete_collapsing_pack();
    const std::string Z = GPGSIds::achievement_complete_zarnel();
    // The flag rows clear no level, so a flag alone is enough for a report. The game flag reports
    // only the game and leaves all four pack flags false.
    const std::vector<Case> cases = {
        {"nothing cleared", {}, {}, {}, {false, false, false, false}, false},
        {"COLLAPSING alone", {{PackName::COLLAPSING, kC10}}, {}, {C}, {false, false, false, true}, false},
        {"a last level of another pack counts for nothing",
         {{PackName::PULSATING, kC10}},
         {},
         {},
         {false, false, false, false},
         false},
        {"all four, COLLAPSING first",
         {{PackName::COLLAPSING, kC10},
          {PackName::SHIFTING, kS10},
          {PackName::ACCELERATING, kA10},
          {PackName::PULSATING, kP10}},
         {},
         {P, A, S, C, Z},
         {true, true, true, true},
         true},
        {"all four, PULSATING first",
         {{PackName::PULSATING, kP10},
          {PackName::ACCELERATING, kA10},
          {PackName::SHIFTING, kS10},
          {PackName::COLLAPSING, kC10}},
         {},
         {P, A, S, C, Z},
         {true, true, true, true},
         true},
        {"a set flag reports again",
         {},
         {[](GameController& g) { g.SetPackShiftingComplete(); }},
         {S},
         {false, false, true, false},
         false},
        {"the game flag reports again",
         {},
         {[](GameController& g) { g.SetGameComplete(); }},
         {Z},
         {false, false, false, false},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared levels and flags live in the controller, so each row needs a new one. The
        // clearing below must come after game_ is reassigned.
        engine::World::Get().Destroy(&game_->gameObject());
        RunFrames(1);
        game_ = GameController::Instance();
        for (const auto& [pack, path] : c.cleared) Clear(pack, path);
        for (const auto& flag : c.flags) flag(*game_);
        // Throws away anything reported while the row was being set up, so that the list below
        // holds only what the rules send.
        Reports();
        // A single call has to do it all: with four packs cleared it reports each pack and also
        // the finished game, without a second pass.
        rules->TryUnlockPackAchievements();
        std::vector<std::string> got;
        for (const Report& r : Reports()) {
            got.push_back(r.id);
            EXPECT_DOUBLE_EQ(r.percent, 100.0);
        }
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(game_->GetCompletedPackPulsating(), c.packs[0]);
        EXPECT_EQ(game_->GetCompletedPackAccelerating(), c.packs[1]);
        EXPECT_EQ(game_->GetCompletedPackShifting(), c.packs[2]);
        EXPECT_EQ(game_->GetCompletedPackCollapsing(), c.packs[3]);
        EXPECT_EQ(game_->GetCompletedGame(), c.complete);
    }
}

// The first half checks that the three lookups reach one component through its three interfaces.
// The second half replaces it with two and expects each lookup to come back empty.
TEST_F(AchievementRulesTest, OneRuleSetAnswersEveryLookupAndTwoAnswerNone) {
    auto* asBall = PlayerAchievements::Find();
    auto* asAir = AirFieldAchievements::Find();
    auto* asLevel = LevelHooks::Find<LevelAchievementHook>();
    EXPECT_EQ(asBall, static_cast<PlayerAchievements*>(rules));
    EXPECT_EQ(asAir, static_cast<AirFieldAchievements*>(rules));
    EXPECT_EQ(asLevel, static_cast<LevelAchievementHook*>(rules));

    // Switching the object off must not change the answer, since the stored instance is still
    // alive.
    rules->gameObject().SetActive(false);
    EXPECT_EQ(LevelHooks::Find<LevelAchievementHook>(), asLevel) << "every lookup sees the same instance";
    EXPECT_EQ(PlayerAchievements::Find(), asBall);

    // A second rule set in the scene breaks the single-instance rule: the
    // stored one is kept while it lives, so a fresh lookup (a new scene) is
    // where both are found and both go.
    engine::World::Get().Destroy(&rules->gameObject());
    RunFrames(1);
    Make<AchievementMananger>("Rules A");
    Make<AchievementMananger>("Rules B");
    // This first lookup meets both sets and returns null. The other two interfaces must then find
    // nothing either.
    EXPECT_EQ(PlayerAchievements::Find(), nullptr);
    EXPECT_EQ(AirFieldAchievements::Find(), nullptr);
    EXPECT_EQ(LevelHooks::Find<LevelAchievementHook>(), nullptr);
    EXPECT_TRUE(engine::Log::Contains("exists multiple times in violation of singleton pattern"));
}

TEST(AchievementIds, TheBuildConfigurationHoldsSeventeenDistinctServiceIds) {
    GPGSIds::Config config;
    // The check returns a list of errors, so empty means the file passed, and it fills config for
    // the lines below.
    EXPECT_TRUE(GPGSIds::CheckFile(GPGSIds::kConfigPath, &config).empty());
    ASSERT_EQ(config.achievements.size(), 17u);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(config.storePage.rfind("https://", 0), 0u);
}

// Starts from the configuration that passes, spoils one thing at a time, and expects exactly one
// error that names it.
TEST(AchievementIds, FaultsOfTheConfigurationAreContentErrors) {
    GPGSIds::Config good;
    ASSERT_TRUE(GPGSIds::CheckFile(GPGSIds::kConfigPath, &good).empty());
    // Rebuilds the document from the parsed values, so the rows can change it in memory and leave
    // the file alone.
    nlohmann::json doc = {{"storePage", good.storePage}, {"achievements", nlohmann::json::object()}};
    for (const GPGSIds::Achievement& a : good.achievements)
        doc["achievements"][a.name] = {{"id", a.id}, {"title", a.title}, {"description", a.description}};
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> spoil;
        // A fragment to look for inside the error, not its full text.
        const char* message;
    };
    // The row with two equal ids copies the id of the first achievement in the list, so it relies
    // on that one not being achievement_windy.
    const std::vector<Case> cases = {
        {"17 characters",
         [](nlohmann::json& d) { d["achievements"]["achievement_beyond"]["id"] = "CgkIhLz4kZ8XEAIQA"; },
         "achievement_beyond: id"},
        {"a space", [](nlohmann::json& d) { d["achievements"]["achievement_beyond"]["id"] = "CgkIhLz4kZ8XEAIQ A"; },
         "achievement_beyond: id"},
        {"two alike",
         [&](nlohmann::json& d) { d["achievements"]["achievement_windy"]["id"] = good.achievements[0].id; },
         "is another achievement's"},
        {"one missing", [](nlohmann::json& d) { d["achievements"].erase("achievement_shifter"); },
         "achievement_shifter: missing"},
        {"one unknown", [](nlohmann::json& d) { d["achievements"]["achievement_flying"] = nlohmann::json::object(); },
         "unknown achievement \"achievement_flying\""},
        {"a plain http store", [](nlohmann::json& d) { d["storePage"] = "http://store.zarnel.example/zarnel"; },
         "storePage"},
    };
    // The rebuilt document has to pass first; otherwise an error of its own would be mixed into
    // each row's count.
    EXPECT_TRUE(GPGSIds::Check(doc).empty());
    for (const Case& c : cases) {
        // Spoils a copy, so the faults do not pile up from row to row.
        nlohmann::json spoiled = doc;
        c.spoil(spoiled);
        const std::vector<std::string> errors = GPGSIds::Check(spoiled);
        // One fault must give one error and set off no others. Stopping here also keeps errors[0]
        // from being read when the list is empty.
        ASSERT_EQ(errors.size(), 1u) << c.what;
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.what << ": " << errors[0];
    }
}

}  // namespace
}  // namespace services_test
