#pragma once
// DesktopNotificationService: local notifications on a Linux desktop.
//
// The schedule is the file reminders.json in the state folder
// (ReminderSchedule.h): every notification sent since the last cancel, with
// its channel, id, local and UTC fire time and texts. Where a systemd user
// session runs ($XDG_RUNTIME_DIR/systemd/private exists) and timers are
// asked for, each reminder still to come is also a transient user timer that
// shows it with notify-send:
//
//   systemd-run --user --collect --unit=zarnel-reminder-<id>
//       --timer-property=AccuracySec=1s "--on-calendar=<UTC time> UTC"
//       -- notify-send --app-name=Zarnel --icon=zarnel
//       --hint=boolean:transient:true -- <title> <text>
//
// A fire time less than kRelativeWithin away takes "--on-active=<s>s"
// instead: a calendar time that close may pass before systemd reads it.
// AccuracySec=1s keeps systemd's default minute from merging timers 15 s
// apart; --collect unloads a timer's service even when it failed; systemd
// expands $NAME and ${NAME} in the command it runs, so every '$' of a text
// is doubled; the "--"s keep a text starting with '-' from being an option.
//
// Every change of a frame becomes one batch at the end of the frame: the
// whole schedule, written to the file, then "systemctl --user stop
// zarnel-reminder-*.timer" (a timer that fired or an older schedule never
// blocks a unit name) and one systemd-run per reminder. Batches run on a
// worker thread, one at a time, each program through ChildProcess (argv,
// never a shell); a batch handed over while one runs waits, and a newer one
// replaces the waiting one (it holds the whole schedule anyway). A missing
// program, a failing status or no session is one log line, never fatal.
//
// A desktop cannot take back a notification it has shown: cancelling shown
// ones does nothing here, which is why every reminder carries the transient
// hint that keeps it out of the notification tray.
//
// Main thread only, apart from the worker it owns.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/NotificationService.h"
#include "engine/platform/ReminderSchedule.h"

namespace engine {

class DesktopNotificationService final : public NotificationService, public FrameSystem {
public:
    enum class Timers {
        Off,              // the schedule file only (tests, tools, headless runs)
        WhenUserSession,  // timers where a systemd user session runs (the game's window)
        Always,           // timers without looking for the session (tests with stand-in programs)
    };
    struct Options {
        Timers timers = Timers::Off;
        // Empty: the schedule is kept in memory only (the session's default,
        // so tests and tools never touch the player's files); the game
        // passes DefaultFile().
        std::filesystem::path file;
    };
    static constexpr std::chrono::minutes kRelativeWithin{10};

    DesktopNotificationService() : DesktopNotificationService(Options{}) {}
    explicit DesktopNotificationService(Options options);
    // Hands over what is unsent and waits for the worker to finish it.
    ~DesktopNotificationService() override;

    void RegisterChannel(const NotificationChannel& channel) override;
    void SendNotification(const Notification& notification, const std::string& channelId, int id) override;
    void CancelAllDisplayedNotifications() override {}
    void CancelAllScheduledNotifications() override;

    void EndOfFrame() override { HandOver(); }

    const std::vector<Reminder>& schedule() const { return schedule_; }
    // Blocks until every batch handed over has run (tests).
    void WaitIdle();
    int batchesRun();

    // reminders.json in the state folder.
    static std::filesystem::path DefaultFile();
    static bool UserSessionExists();
    static std::string EscapeForSystemd(std::string_view text);
    static std::vector<std::string> StopCommand();
    static std::vector<std::string> StartCommand(const Reminder& reminder, Instant now);

private:
    // What the worker needs to write the file and start the timers; the
    // text and argv are made there, off the main thread.
    struct Batch {
        std::filesystem::path file;
        std::vector<Reminder> schedule;
        bool timers = false;
        Instant now;
    };
    void HandOver();
    void Work();
    static void Run(const Batch& batch);

    Options options_;
    std::vector<NotificationChannel> channels_;
    std::vector<Reminder> schedule_;
    bool changed_ = false;
    bool toldNoSession_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Batch> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    int batchesRun_ = 0;
    std::thread worker_;
};

}  // namespace engine
