// The desktop's reminders: the schedule file, and the argv of every
// systemd-run and systemctl the worker starts, checked by recording
// stand-ins put first on PATH (texts that a shell or systemd would change
// arrive as written); batches one at a time with the newest winning; a
// missing program or a failing status one log line. With a real systemd
// user session a live case makes, lists and stops real timers.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "tests/support/EngineTest.h"
#include "tests/support/ScopedZone.h"
#include "tests/support/TempDataFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

// An environment variable set for the helper's life.
class ScopedEnv {
public:
    // Sets the variable, replacing any value it has. The helper keeps the name as a bare pointer,
    // so the caller must pass a string that outlives it; the tests here pass literals.
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied into a string before setenv runs, because the pointer getenv
        // returns may no longer be good once the variable changes.
        if (const char* old = ::getenv(name)) previous_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    // A variable that was unset before is removed again, not left as an empty string. Helpers for
    // the same name may nest, as a test's PATH does over the fixture's: they end in reverse order,
    // so each puts back what it found.
    ~ScopedEnv() {
        if (previous_)
            ::setenv(name_, previous_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty means the variable did not exist, which is different from a variable set to an empty
    // text.
    std::optional<std::string> previous_;
};

// Counts from sys_days, which is UTC, so the result does not depend on the zone a test has set.
Instant Utc(int y, int mo, int d, int h, int mi, int s = 0) {
    return Instant{std::chrono::sys_days{std::chrono::year{y} / mo / d}} + std::chrono::hours{h} +
           std::chrono::minutes{mi} + std::chrono::seconds{s};
}

class DesktopNotificationsTest : public enginetest::QuietEngineTest {
protected:
    // The members are built before this body runs, so PATH already names the bin folder when it is
    // created here. That is early enough, since the folder is only searched when a program is
    // started.
    DesktopNotificationsTest() {
        fs::create_directories(bin());
        // Each stand-in writes its name and arguments (unit separator
        // between, record separator after), notes when two ever run at once,
        // and can be slow or fail.
        const char* script =
            "#!/bin/sh\n"
            "[ -e \"$ZARNEL_STUB_LOG.busy\" ] && printf 'OVERLAP\\036' >> \"$ZARNEL_STUB_LOG\"\n"
            ": > \"$ZARNEL_STUB_LOG.busy\"\n"
            "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf '\\037%s' \"$a\"; done; printf '\\036'; } "
            ">> \"$ZARNEL_STUB_LOG\"\n"
            "[ -n \"$ZARNEL_STUB_SLEEP\" ] && sleep \"$ZARNEL_STUB_SLEEP\"\n"
            "rm -f \"$ZARNEL_STUB_LOG.busy\"\n"
            "exit \"${ZARNEL_STUB_STATUS:-0}\"\n";
        // One script serves all three names, because it records the name it was called by. The
        // temporary stream closes at the end of its statement, so the file is complete before it
        // is made executable.
        for (const char* name : {"systemd-run", "systemctl", "notify-send"}) {
            const fs::path p = bin() / name;
            std::ofstream(p) << script;
            ::chmod(p.c_str(), 0755);
        }
        // LocalClock takes ownership and clock_ only points at the same object, so the pointer is
        // good only until another clock is put in use. The fixed time is what makes the expected
        // delays exact.
        clock_ = new ManualLocalClock(Utc(2027, 1, 5, 7, 15, 42));  // 08:15:42 in Berlin
        LocalClock::Use(std::unique_ptr<LocalClock>(clock_));
    }

    fs::path bin() const { return data_.path() / "bin"; }
    fs::path log() const { return data_.path() / "calls"; }
    fs::path file() const { return data_.path() / "state" / ReminderSchedule::kFileName; }

    // Registers the one channel the tests send on, since a reminder for a channel that is not
    // registered is not kept.
    std::unique_ptr<DesktopNotificationService> Make(DesktopNotificationService::Timers timers) {
        auto s = std::make_unique<DesktopNotificationService>(DesktopNotificationService::Options{timers, file()});
        s->RegisterChannel({"channel_zarnel_identifier", "Default Channel", "Generic notifications", 3});
        return s;
    }
    // The fire time is local civil time. The service turns it into an instant by the zone in
    // force, which the fixture sets to Berlin.
    static Notification At(CivilTime local, std::string title, std::string text) {
        Notification n;
        n.title = std::move(title);
        n.text = std::move(text);
        n.fireTime = local;
        return n;
    }
    // Reads the log back into one argv per program start, with the program's name at index 0.
    // Splitting on the two separators instead of on line ends keeps a text with a newline in one
    // piece. With no log file the stream yields nothing and the list is empty. An overlap note has
    // no unit separator, so it comes back as an argv of the single word OVERLAP.
    std::vector<Argv> Calls() const {
        std::ifstream in(log(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        std::vector<Argv> calls;
        std::string record;
        std::istringstream records(ss.str());
        while (std::getline(records, record, '\036')) {
            Argv argv;
            std::string part;
            std::istringstream parts(record);
            while (std::getline(parts, part, '\037')) argv.push_back(part);
            calls.push_back(argv);
        }
        return calls;
    }

    // The order of these members matters: path_ and stubLog_ call bin() and log(), which read
    // data_, so data_ must be built first. On the way out the environment is put back before the
    // folder's helper ends.
    enginetest::TempDataFolder data_{"zarnel-reminders"};
    enginetest::ScopedZone zone_{enginetest::kBerlin};
    ScopedEnv path_{"PATH", bin().string() + ":" + (::getenv("PATH") ? ::getenv("PATH") : "/usr/bin:/bin")};
    ScopedEnv stubLog_{"ZARNEL_STUB_LOG", log().string()};
    ManualLocalClock* clock_ = nullptr;
};

TEST_F(DesktopNotificationsTest, EveryCommandIsAnArgvThatKeepsTheTextsAsWritten) {
    auto service = Make(DesktopNotificationService::Timers::Always);
    const std::string title = "-x $HOME ${X} %h";
    const std::string text = "a; rm -rf ~ \"quoted\" 'single' $(id)\nsecond line";
    // The cancel and the two sends make one batch: one stop followed by two starts, hence three
    // recorded calls. WaitIdle alone is enough to get it run, with no EndOfFrame before it.
    service->CancelAllScheduledNotifications();
    service->SendNotification(At({2027, 1, 6, 19, 30, 42}, title, text), "channel_zarnel_identifier", 11410);
    // The fixture's clock stands at 08:15:42 local, so 08:15:57 is 15 s ahead and becomes a delay.
    // The reminder above it is more than a day away and becomes a calendar time: 19:30:42 in
    // Berlin's winter is 18:30:42 UTC.
    service->SendNotification(At({2027, 1, 5, 8, 15, 57}, "soon", "in 15 s"), "channel_zarnel_identifier", 11421);
    service->WaitIdle();

    const std::vector<Argv> calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (Argv{"systemctl", "--user", "stop", "zarnel-reminder-*.timer"})) << "stop before start";
    // Each dollar sign is doubled because systemd expands variables in a command line and reads
    // two as one plain sign. The first "--" ends the options of systemd-run, the second those of
    // notify-send; without the second, a title starting with "-x" would be taken for an option.
    EXPECT_EQ(calls[1], (Argv{"systemd-run", "--user", "--collect", "--unit=zarnel-reminder-11410",
                              "--timer-property=AccuracySec=1s", "--on-calendar=2027-01-06 18:30:42 UTC", "--",
                              "notify-send", "--app-name=Zarnel", "--icon=zarnel", "--hint=boolean:transient:true",
                              "--", "-x $$HOME $${X} %h", "a; rm -rf ~ \"quoted\" 'single' $$(id)\nsecond line"}));
    EXPECT_EQ(calls[2][5], "--on-active=15s") << "a time this close is counted from now";

    std::vector<Reminder> kept;
    const FileRead read = AtomicFile::Read(file(), ReminderSchedule::kMaxFileBytes);
    ASSERT_TRUE(read.Ok());
    // Parse answers with an error text, so the empty string means the document was accepted.
    ASSERT_EQ(ReminderSchedule::Parse(read.bytes, kept), "");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].title, title) << "the file keeps the text itself";
    EXPECT_EQ(kept[0].text, text);
    EXPECT_EQ(kept[0].local.ToIso(), "2027-01-06T19:30:42.000000");
    EXPECT_EQ(kept[0].utc, Utc(2027, 1, 6, 18, 30, 42));
    EXPECT_EQ(kept[0].channel, "channel_zarnel_identifier");
}

TEST_F(DesktopNotificationsTest, ReturnsFasterThanTheWorkerRunOneBatchAtATimeAndTheLastWins) {
    // A batch is eight programs, one stop and seven starts, so at 0.02 s each it takes at least
    // 0.16 s. The loop below brings a new batch about every 0.05 s, so several arrive while one is
    // still running.
    ScopedEnv slow("ZARNEL_STUB_SLEEP", "0.02");
    auto service = Make(DesktopNotificationService::Timers::Always);
    for (int ret = 0; ret < 20; ++ret) {
        service->CancelAllScheduledNotifications();
        for (int day = 0; day < 7; ++day)
            service->SendNotification(At({2027, 1, 6 + day, 19, 30, 42}, "return " + std::to_string(ret), "t"),
                                      "channel_zarnel_identifier", 11410 + 10 * day);
        // Ends the round as a frame would, so that each round is a batch of its own; without it
        // the rounds could not overtake each other.
        service->EndOfFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    service->WaitIdle();

    const std::vector<Argv> calls = Calls();
    for (const Argv& c : calls) ASSERT_NE(c.front(), "OVERLAP") << "two programs ran at once";
    EXPECT_LT(service->batchesRun(), 20) << "waiting batches were replaced";
    // Needed before the iterator arithmetic below, which would step in front of the first call if
    // fewer than eight were recorded.
    ASSERT_GE(calls.size(), 8u);
    const std::vector<Argv> last(calls.end() - 8, calls.end());
    EXPECT_EQ(last[0].front(), "systemctl");
    // Index 12 is the title: systemd-run with its options and "--" fills 0 to 6, notify-send with
    // its options and "--" fills 7 to 11. The last round has ret 19, so its batch must be the one
    // that ran at the end.
    for (int i = 1; i < 8; ++i) EXPECT_EQ(last[i][12], "return 19");
}

TEST_F(DesktopNotificationsTest, AMissingProgramOrAFailingStatusIsOneLogLine) {
    struct Case {
        const char* what;
        std::string path;
        const char* status;
        const char* expected;
    };
    const Case cases[] = {
        {"missing", (data_.path() / "empty").string(), "0", "cannot start systemctl"},
        {"failing", bin().string(), "3", "exited with status 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(data_.path() / "empty");
        // Both variables are declared before the service, so the service has ended before they are
        // put back for the next case.
        ScopedEnv path("PATH", c.path);
        ScopedEnv status("ZARNEL_STUB_STATUS", c.status);
        Log::ClearBuffer();
        auto service = Make(DesktopNotificationService::Timers::Always);
        service->CancelAllScheduledNotifications();
        for (int day = 0; day < 7; ++day)
            service->SendNotification(At({2027, 1, 6 + day, 19, 30, 0}, "t", "t"), "channel_zarnel_identifier",
                                      11410 + 10 * day);
        service->WaitIdle();
        // No frame runs in this test, so callbacks posted to the main thread have to be run by
        // hand before the log is counted.
        MainThreadQueue::Get().Drain();
        // Each case asks for one stop and seven starts, yet a single line may be logged for the
        // whole batch.
        EXPECT_EQ(Log::Count("Reminders:"), 1u);
        EXPECT_TRUE(Log::Contains(c.expected));
        EXPECT_EQ(service->schedule().size(), 7u) << "the schedule stands whatever the timers did";
    }
}

TEST_F(DesktopNotificationsTest, WithoutASessionOnlyTheFileIsWritten) {
    // The folder is never created, so the session's systemd/private cannot be found under it, even
    // on a machine that has a session.
    ScopedEnv runtime("XDG_RUNTIME_DIR", (data_.path() / "no-runtime").string());
    auto service = Make(DesktopNotificationService::Timers::WhenUserSession);
    service->SendNotification(At({2027, 1, 6, 19, 30, 0}, "t", "t"), "channel_zarnel_identifier", 11410);
    service->SendNotification(At({2027, 1, 6, 19, 30, 0}, "t", "t"), "never_registered", 11420);
    service->WaitIdle();
    EXPECT_TRUE(Calls().empty());
    EXPECT_TRUE(fs::exists(file()));
    EXPECT_EQ(service->schedule().size(), 1u) << "a channel never registered takes nothing";
    EXPECT_TRUE(Log::Contains("no systemd user session"));
}

// What the schedule file could not hold is refused when sent, so the file
// written is always one the next start reads: an id past the reader's
// range, a text past its length, one reminder too many. A schedule whose
// file would pass the reader's size is not written; the last file stays.
TEST_F(DesktopNotificationsTest, NothingIsWrittenThatTheNextStartWouldRefuse) {
    auto service = Make(DesktopNotificationService::Timers::Off);
    const std::string longText(ReminderSchedule::kMaxTextBytes + 1, 'x');
    // The overlong name is registered too, so the last refused case fails for its length and not
    // for being unknown.
    service->RegisterChannel({longText, "Long", "", 3});
    struct Case {
        const char* what;
        std::string channel, title, text;
        int id;
    };
    const Case refused[] = {
        {"id past the reader's range", "channel_zarnel_identifier", "t", "t", ReminderSchedule::kMaxId + 1},
        {"negative id", "channel_zarnel_identifier", "t", "t", -1},
        {"title too long", "channel_zarnel_identifier", longText, "t", 1},
        {"text too long", "channel_zarnel_identifier", "t", longText, 2},
        {"channel too long", longText, "t", "t", 3},
    };
    for (const Case& c : refused) {
        // Cleared for each case, so that a refusal logged for an earlier one cannot satisfy the
        // check below.
        Log::ClearBuffer();
        service->SendNotification(At({2027, 1, 6, 19, 30, 0}, c.title, c.text), c.channel, c.id);
        EXPECT_TRUE(service->schedule().empty()) << c.what;
        EXPECT_TRUE(Log::Contains("not scheduled")) << c.what;
    }
    // Sends the ids 0 to kMaxEntries, one more than fit; the last one is refused.
    for (int id = 0; id < static_cast<int>(ReminderSchedule::kMaxEntries) + 1; ++id)
        service->SendNotification(At({2027, 1, 6, 19, 30, 0}, "t", "t"), "channel_zarnel_identifier", id);
    EXPECT_EQ(service->schedule().size(), ReminderSchedule::kMaxEntries);
    // Id 0 is already in the full schedule, so this takes its place and the count does not grow.
    service->SendNotification(At({2027, 1, 7, 19, 30, 0}, "t", "again"), "channel_zarnel_identifier", 0);
    EXPECT_EQ(service->schedule().size(), ReminderSchedule::kMaxEntries) << "a same id still replaces";
    service->WaitIdle();
    std::vector<Reminder> read;
    const FileRead full = AtomicFile::Read(file(), ReminderSchedule::kMaxFileBytes);
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(ReminderSchedule::Parse(full.bytes, read), "");
    EXPECT_EQ(read.size(), ReminderSchedule::kMaxEntries);

    // Texts of the longest kind that escape to six bytes each.
    const std::string escaped(ReminderSchedule::kMaxTextBytes, '\x01');
    // Each text is exactly at the limit, so every send is accepted; only the file as a whole is
    // too big. 64 reminders with two texts at six bytes per character come to 768 times
    // kMaxTextBytes.
    service->CancelAllScheduledNotifications();
    for (int id = 0; id < 64; ++id)
        service->SendNotification(At({2027, 1, 6, 19, 30, 0}, escaped, escaped), "channel_zarnel_identifier", id);
    Log::ClearBuffer();
    service->WaitIdle();
    MainThreadQueue::Get().Drain();
    EXPECT_TRUE(Log::Contains("Reminder schedule not saved: the schedule is larger than")) << "said once";
    const FileRead kept = AtomicFile::Read(file(), ReminderSchedule::kMaxFileBytes);
    ASSERT_TRUE(kept.Ok());
    // Compared byte for byte with the full schedule read earlier, so neither a partial write nor
    // an emptied file would pass.
    EXPECT_EQ(kept.bytes, full.bytes) << "the last file stays";
    EXPECT_EQ(service->schedule().size(), 64u) << "kept in memory";
}

TEST(ReminderSchedule, ParseRefusesWhatIsNotASchedule) {
    const std::string good =
        R"({"channel": "c", "id": 11410, "local": "2027-01-06T19:30:42.000000", "utc": "2027-01-06T18:30:42.000000Z", "title": "t", "text": "x"})";
    // The last three take the good entry and spoil one thing: a negative id, a local date of 30
    // February, and a UTC time without its Z. The search for "01-06T19" can only hit the local
    // time, because the UTC one has T18.
    const std::string bad[] = {
        "",
        R"({"format": 1, "reminders": {}})",
        R"({"format": 1, "reminders": [{"id": 1}]})",
        R"({"format": 1, "reminders": [)" + std::string(good).replace(good.find("11410"), 5, "-4") + "]}",
        R"({"format": 1, "reminders": [)" + std::string(good).replace(good.find("01-06T19"), 8, "02-30T19") + "]}",
        R"({"format": 1, "reminders": [)" + std::string(good).replace(good.find("000000Z"), 7, "000000") + "]}",
    };
    std::vector<Reminder> out;
    // Parsed first on purpose: it leaves one entry in out, so the first refusal below also shows
    // that a failed parse empties the list.
    EXPECT_EQ(ReminderSchedule::Parse(R"({"format": 1, "reminders": [)" + good + "]}", out), "");
    EXPECT_EQ(out.size(), 1u);
    for (const std::string& doc : bad) {
        EXPECT_NE(ReminderSchedule::Parse(doc, out), "") << doc;
        EXPECT_TRUE(out.empty());
    }
}

// Real timers of a real user session: made, listed, stopped.
TEST_F(DesktopNotificationsTest, LiveTimersAreMadeListedAndStopped) {
    if (!DesktopNotificationService::UserSessionExists())
        GTEST_SKIP() << "no systemd user session here ($XDG_RUNTIME_DIR/systemd/private is missing)";
    // PATH without the stand-ins the fixture put first.
    const char* path = ::getenv("PATH");
    // Skips the bin path and the colon after it, which is the size plus one.
    ScopedEnv realPath("PATH", path ? std::string(path).substr(bin().string().size() + 1) : "/usr/bin:/bin");
    // Real timers run by the real time, so the fixture's manual clock is dropped; clock_ must not
    // be used from here on.
    LocalClock::Use(nullptr);
    auto service = Make(DesktopNotificationService::Timers::WhenUserSession);
    // A day ahead, so the timer cannot fire while the test is looking at it.
    const CivilTime tomorrow = LocalClock::Get().LocalNow().AddDays(1);
    service->SendNotification(At(tomorrow, "Zarnel test", "live timer"), "channel_zarnel_identifier", 99910);
    service->WaitIdle();
    const fs::path listed = data_.path() / "listed";
    // The shell sends the listing to a file, which is read only after the child has ended. The
    // redirection empties the file first, so the second call cannot see the first one's lines.
    auto list = [&] {
        const int pid = ChildProcess::Start(
            {"sh", "-c",
             "systemctl --user list-timers --all --no-legend 'zarnel-reminder-*' > '" + listed.string() + "'"},
            nullptr);
        ChildProcess::Wait(pid);
        std::ifstream in(listed);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    EXPECT_NE(list().find("zarnel-reminder-99910.timer"), std::string::npos);
    // The stop goes by the pattern zarnel-reminder-*.timer and not by id, so it reaches every
    // timer of that name in the user's session.
    service->CancelAllScheduledNotifications();
    service->WaitIdle();
    EXPECT_EQ(list().find("zarnel-reminder-99910.timer"), std::string::npos);
}

}  // namespace
}  // namespace engine
