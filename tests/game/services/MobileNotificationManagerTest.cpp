// The evening reminders: seven days at 19:30 local time with the seconds of
// the return, by the zone's rules across daylight-saving changes in Berlin
// and New York; the debug set 15 s apart; the settings switch; default
// texts; the seeded text pick; the foreground return that cancels first.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/platform/LocalClock.h"
#include "game/core/BetterPrefs.h"
#include "game/core/PrefsNames.h"
#include "game/services/MobileNotificationManager.h"
#include "tests/game/services/ServicesFixture.h"
#include "tests/support/ScopedZone.h"

namespace services_test {
namespace {

using engine::CivilTime;
using engine::Instant;

// Each case fixes the zone first, then the clock, then makes the component and asks it to
// schedule. Swapping the first two would give another instant, since `At` reads its civil time by
// the zone in force when it runs.
class RemindersTest : public ServicesTest {
protected:
    // The wall clock standing at `local` in the zone in force.
    void At(const CivilTime& local) {
        // The system clock serves only for the zone's rules, turning the civil time into an
        // instant. The manual clock then holds that instant for the code under test.
        auto c = std::make_unique<engine::ManualLocalClock>(engine::SystemLocalClock().ToInstant(local));
        engine::LocalClock::Use(std::move(c));
    }
    MobileNotificationManager* Make() { return ServicesTest::Make<MobileNotificationManager>("Reminders"); }
    // Converts the local time to an instant and that instant to UTC, then subtracts the two civil
    // times field by field. The zone of the moment decides the result, so it has to be called
    // while the case's `ScopedZone` lives.
    static int UtcOffsetMinutes(const CivilTime& local) {
        const Instant at = engine::LocalClock::Get().ToInstant(local);
        const CivilTime utc = engine::LocalClock::ToUtc(at);
        const auto days = [](const CivilTime& c) {
            return std::chrono::sys_days{std::chrono::year{c.year} / c.month / c.day}.time_since_epoch().count();
        };
        // The day difference covers evenings whose UTC date is already the next one. 19:30 on 1
        // February in New York is 00:30 UTC on the 2nd: -1 * 1440 + 19 * 60 + 0 = -300. 19:30 on
        // 28 March in Berlin is 17:30 UTC the same day: 0 + 2 * 60 = 120.
        return static_cast<int>((days(local) - days(utc)) * 1440 + std::int64_t{local.hour - utc.hour} * 60 +
                                (local.minute - utc.minute));
    }
};

// The first reminder falls on the day after the return even when today's 19:30 is still ahead: a
// return at 08:15 on 5 January starts on the 6th.
TEST_F(RemindersTest, SevenEveningsAt1930LocalWhateverTheTimeAndTheClockChanges) {
    struct Case {
        const char* what;
        const char* zone;
        CivilTime now;
        CivilTime firstDay;
        std::vector<int> offsets;  // local minus UTC, minutes, per reminder
    };
    // In the four clock-change rows the change falls on the third evening, so two old offsets come
    // before five new ones. From 25 March in Berlin the evenings of the 26th and 27th are at 60,
    // and the 28th, the day of the change, is already at 120.
    const std::vector<Case> cases = {
        {"Monday 20:00:ss",
         enginetest::kBerlin,
         {2027, 1, 4, 20, 0, 17, 400000},
         {2027, 1, 5},
         {60, 60, 60, 60, 60, 60, 60}},
        {"08:15:42", enginetest::kBerlin, {2027, 1, 5, 8, 15, 42}, {2027, 1, 6}, {60, 60, 60, 60, 60, 60, 60}},
        {"23:59:59",
         enginetest::kNewYork,
         {2027, 1, 31, 23, 59, 59},
         {2027, 2, 1},
         {-300, -300, -300, -300, -300, -300, -300}},
        {"Berlin before spring",
         enginetest::kBerlin,
         {2027, 3, 25, 12, 0, 5},
         {2027, 3, 26},
         {60, 60, 120, 120, 120, 120, 120}},
        {"Berlin before autumn",
         enginetest::kBerlin,
         {2027, 10, 28, 12, 0, 5},
         {2027, 10, 29},
         {120, 120, 60, 60, 60, 60, 60}},
        {"New York before spring",
         enginetest::kNewYork,
         {2027, 3, 11, 9, 0, 5},
         {2027, 3, 12},
         {-300, -300, -240, -240, -240, -240, -240}},
        {"New York before autumn",
         enginetest::kNewYork,
         {2027, 11, 4, 9, 0, 5},
         {2027, 11, 5},
         {-240, -240, -300, -300, -300, -300, -300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enginetest::StartCaseAfresh();
        enginetest::ScopedZone zone(c.zone);
        At(c.now);
        notes_->calls.clear();
        Make()->SetupNotifications();
        ASSERT_EQ(notes_->sent.size(), 7u);
        for (int i = 0; i < 7; ++i) {
            const engine::Notification& n = notes_->sent[i].notification;
            // The date moves by calendar days, not by steps of 24 hours. 24 hours after 19:30 on
            // 27 March in Berlin would be 20:30 on the 28th, because that night is an hour short.
            CivilTime want = c.firstDay.AddDays(i);
            want.hour = 19;
            want.minute = 30;
            want.second = c.now.second;
            want.microsecond = c.now.microsecond;
            EXPECT_EQ(n.fireTime, want) << "reminder " << i;
            // The civil fields carry no offset, so equality above says nothing about the instant
            // they stand for. This check converts them and compares the real distance from UTC.
            EXPECT_EQ(UtcOffsetMinutes(n.fireTime), c.offsets[i])
                << "reminder " << i << " at " << n.fireTime.ToString();
            EXPECT_EQ(notes_->sent[i].id, MobileNotificationManager::notificationIds[i]);
            EXPECT_EQ(notes_->sent[i].channel, "channel_zarnel_identifier");
            EXPECT_TRUE(n.cancelWhenTapped);
        }
    }
}

// The seven evenings come first in `sent` and the test set follows from index 7, with ids 11411,
// 11421 and so on to 11471. The first test reminder is due at the present instant, the last 90 s
// later.
TEST_F(RemindersTest, DebugModeAddsSevenTestNotifications15sApart) {
    enginetest::ScopedZone zone(enginetest::kBerlin);
    At({2027, 1, 5, 8, 15, 42});
    game_->debugMode = true;
    Make()->SetupNotifications();
    ASSERT_EQ(notes_->sent.size(), 14u);
    // Read after the scheduling, yet equal to the time used there, because nothing moves the
    // manual clock in between.
    const Instant now = engine::LocalClock::Get().Now();
    for (int i = 0; i < 7; ++i) {
        const auto& test = notes_->sent[7 + i];
        EXPECT_EQ(test.id, 11411 + 10 * i);
        EXPECT_EQ(engine::LocalClock::Get().ToInstant(test.notification.fireTime), now + std::chrono::seconds(15 * i));
    }
    EXPECT_TRUE(engine::Log::Contains("Notifications requested!"));
}

// Debug mode is on as well, to show that the switch holds back the test set along with the
// evenings. The channel call comes from making the component, the two cancels from the setup.
TEST_F(RemindersTest, TheSwitchOffLeavesOnlyTheCancels) {
    Tolvane::Utils::BetterPrefs::SetBool(Tolvane::Utils::PrefsNames::settingsNotifications, false);
    game_->debugMode = true;
    Make()->SetupNotifications();
    EXPECT_EQ(notes_->calls, (std::vector<std::string>{"channel", "cancel displayed", "cancel scheduled"}));
    EXPECT_TRUE(engine::Log::Contains("Cancelling Notifications!"));
}

TEST_F(RemindersTest, EveryReturnToTheForegroundCancelsThenSchedulesAnew) {
    MobileNotificationManager* reminders = Make();
    ASSERT_EQ(notes_->channels.size(), 1u);
    EXPECT_EQ(notes_->channels[0].name, "Default Channel");
    EXPECT_EQ(notes_->channels[0].description, "Generic notifications");
    EXPECT_EQ(notes_->channels[0].importance, 3);
    engine::Engine::Get().ApplicationPause(true);
    EXPECT_EQ(notes_->calls.size(), 1u) << "going to the background does nothing";
    // Each call with false counts as a return, even without a pause between them.
    for (int ret = 0; ret < 2; ++ret) engine::Engine::Get().ApplicationPause(false);
    // One channel call, then two cancels and seven schedules per return: 1 + 2 * 9 = 19. The first
    // return fills indexes 1 to 9, so the second one's cancels stand at 10 and 11.
    ASSERT_EQ(notes_->calls.size(), 1u + 2 * 9);
    EXPECT_EQ(notes_->calls[10], "cancel displayed");
    EXPECT_EQ(notes_->calls[11], "cancel scheduled");
    EXPECT_EQ(notes_->sent.size(), 7u) << "the second return replaced the first week";
    EXPECT_EQ(GameHooks::Find<GameNotificationHook>(), static_cast<GameNotificationHook*>(reminders));
}

TEST_F(RemindersTest, TextsComeFromTheListBySeedOrAreTheDefaults) {
    MobileNotificationManager* reminders = Make();
    reminders->SetupNotifications();
    EXPECT_EQ(notes_->sent[0].notification.title, "Default Notification");
    EXPECT_EQ(notes_->sent[0].notification.text, "This is a test Notification");
    EXPECT_EQ(notes_->sent[0].notification.smallIcon, "icon_s_0");
    EXPECT_EQ(notes_->sent[0].notification.largeIcon, "icon_l_0");

    // Title and text are the same letter, so a title alone tells which entry was picked.
    for (const char* t : {"a", "b", "c", "d"}) reminders->notifications.push_back({t, t, "icon_s_0", "icon_l_0"});
    auto picks = [&] {
        // Seeded before every setup, since the picks advance the generator and a second run would
        // otherwise continue the sequence.
        engine::Random::InitState(42);
        reminders->SetupNotifications();
        std::string titles;
        for (const auto& s : notes_->sent) titles += s.notification.title;
        return titles;
    };
    const std::string first = picks();
    EXPECT_EQ(picks(), first) << "the same seed picks the same texts";
    // Looks for a letter other than the first; `npos` would mean one pick was used for all seven
    // days. The fixed seed makes the outcome repeatable.
    EXPECT_NE(first.find_first_not_of(first[0]), std::string::npos) << "not one text for the whole week: " << first;
}

}  // namespace
}  // namespace services_test
