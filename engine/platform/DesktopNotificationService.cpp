/*
 * Keeps the list of scheduled reminders on the main thread and mirrors it to a file and to systemd
 * user timers from one worker thread. Sending and cancelling just edit the list and mark it
 * changed; the hand-over then copies the whole list into a single waiting slot, from which the
 * worker takes it. That slot and the worker's flags are shared under the mutex, while the list
 * itself is never touched by the worker. Destruction hands over once more before the worker is
 * joined, so a last change is still carried out.
 */
#include "engine/platform/DesktopNotificationService.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/ChildProcess.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"

namespace engine {
namespace {

// Shared by the stop pattern and the unit names: id 7 gives zarnel-reminder-7, whose timer the
// pattern matches. If the two differed, old timers would survive a new batch.
constexpr const char* kUnitPrefix = "zarnel-reminder-";

// For the worker: the line is moved into the posted closure, so it outlives the worker's locals
// and is logged from the queue.
void LogLater(std::string line, LogLevel level = LogLevel::Warning) {
    MainThreadQueue::Get().Post([line = std::move(line), level] {
        if (level == LogLevel::Error)
            Log::EngineError(line);
        else
            Log::EngineWarning(line);
    });
}

}  // namespace

std::filesystem::path DesktopNotificationService::DefaultFile() {
    return Folders::State() / ReminderSchedule::kFileName;
}

DesktopNotificationService::DesktopNotificationService(Options options) : options_(std::move(options)) {
    // Nothing to write and nothing to start: no worker either.
    if (options_.file.empty() && options_.timers == Timers::Off) return;
    // The schedule as the last run left it, so a cancel before anything is
    // sent still leaves a true file; a damaged one is set aside.
    const FileRead read =
        options_.file.empty() ? FileRead{} : AtomicFile::Read(options_.file, ReminderSchedule::kMaxFileBytes);
    if (read.status != FileRead::Status::Missing) {
        const std::string problem = read.Ok() ? ReminderSchedule::Parse(read.bytes, schedule_) : read.error;
        if (!problem.empty()) {
            std::filesystem::path movedTo;
            // Moved before the worker starts, so the first batch does not write over the damaged
            // bytes.
            const FileResult moved = AtomicFile::MoveAside(options_.file, &movedTo);
            Log::EngineError("Reminder schedule " + options_.file.string() + " is damaged (" + problem + ")" +
                             (moved ? "; kept as " + movedTo.string() : "; " + moved.error));
        }
    }
    // Loading does not set changed_, so a schedule read back is not handed over until a send or a
    // cancel.
    worker_ = std::thread([this] { Work(); });
}

DesktopNotificationService::~DesktopNotificationService() {
    HandOver();
    {
        // Set under the mutex, or the worker could test its condition, miss the wake and sleep
        // forever while join waits for it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again replaces its entry in place, so ids stay unique in the list.
    for (NotificationChannel& c : channels_)
        if (c.id == channel.id) {
            c = channel;
            return;
        }
    channels_.push_back(channel);
}

void DesktopNotificationService::SendNotification(const Notification& notification, const std::string& channelId,
                                                  int id) {
    bool known = false;
    for (const NotificationChannel& c : channels_) known = known || c.id == channelId;
    if (!known) {
        Log::EngineWarning("Notification " + std::to_string(id) + " not scheduled: the channel \"" + channelId +
                           "\" was never registered");
        return;
    }
    Reminder r;
    r.channel = channelId;
    r.id = id;
    r.local = notification.fireTime;
    r.title = notification.title;
    r.text = notification.text;
    // What the schedule file could not hold is refused here, never written
    // into a file the next start sets aside whole.
    std::string problem = ReminderSchedule::Unwritable(r);
    // A replacement does not lengthen the list, so a full schedule still accepts an id it already
    // holds and refuses a new one.
    const bool replaces =
        std::any_of(schedule_.begin(), schedule_.end(), [id](const Reminder& s) { return s.id == id; });
    if (problem.empty() && !replaces && schedule_.size() >= ReminderSchedule::kMaxEntries)
        problem = std::to_string(ReminderSchedule::kMaxEntries) + " reminders are scheduled already";
    if (!problem.empty()) {
        Log::EngineWarning("Notification " + std::to_string(id) + " not scheduled: " + problem);
        return;
    }
    // The zone's rules are applied once, at sending; batches compare and format this instant and
    // do not convert the local time again.
    r.utc = LocalClock::Get().ToInstant(notification.fireTime);
    // A second notification with the same id replaces the first, as on a phone.
    std::erase_if(schedule_, [id](const Reminder& s) { return s.id == id; });
    schedule_.push_back(std::move(r));
    changed_ = true;
}

// Marked as changed even if the list was empty already, so that the next batch also stops timers
// left over from an earlier run.
void DesktopNotificationService::CancelAllScheduledNotifications() {
    schedule_.clear();
    changed_ = true;
}

bool DesktopNotificationService::UserSessionExists() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') return false;
    // With an error code, a path that cannot be examined counts as no session instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(runtime) / "systemd" / "private", ec);
}

std::string DesktopNotificationService::EscapeForSystemd(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // "$5 off" becomes "$$5 off", which systemd turns back into the original text.
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

std::vector<std::string> DesktopNotificationService::StopCommand() {
    // No shell expands the star; systemctl matches the pattern against the loaded units itself.
    return {"systemctl", "--user", "stop", std::string(kUnitPrefix) + "*.timer"};
}

std::vector<std::string> DesktopNotificationService::StartCommand(const Reminder& r, Instant now) {
    std::string when;
    // Rounded up so the timer does not fire early: 90.2 s ahead gives "--on-active=91s". Exactly
    // ten minutes ahead already takes the calendar form.
    if (r.utc - now < kRelativeWithin) {
        // Whole seconds, and at least one: the timer must still lie ahead
        // when systemd reads it.
        const auto ahead = std::chrono::ceil<std::chrono::seconds>(r.utc - now).count();
        when = "--on-active=" + std::to_string(ahead < 1 ? 1 : ahead) + "s";
    } else {
        // The calendar form drops the fraction of a second: 19:30:42.25 is written as 19:30:42.
        when = "--on-calendar=" + LocalClock::ToUtc(r.utc).ToString() + " UTC";
    }
    return {"systemd-run",
            "--user",
            "--collect",
            "--unit=" + std::string(kUnitPrefix) + std::to_string(r.id),
            "--timer-property=AccuracySec=1s",
            when,
            "--",
            "notify-send",
            "--app-name=Zarnel",
            "--icon=zarnel",
            "--hint=boolean:transient:true",
            "--",
            EscapeForSystemd(r.title),
            EscapeForSystemd(r.text)};
}

void DesktopNotificationService::HandOver() {
    if (!changed_) return;
    changed_ = false;
    if (!worker_.joinable()) return;  // kept in memory only
    Batch batch;
    batch.file = options_.file;
    // A copy, so the main thread can go on editing its list without the lock while the worker
    // reads this one.
    batch.schedule = schedule_;
    batch.timers = options_.timers == Timers::Always;
    // Looked up again at each hand-over, so a session that appears later is used from the next
    // change on; its absence is logged once.
    if (options_.timers == Timers::WhenUserSession) {
        batch.timers = UserSessionExists();
        if (!batch.timers && !toldNoSession_) {
            toldNoSession_ = true;
            Log::EngineInfo(
                "Reminders: no systemd user session ($XDG_RUNTIME_DIR/systemd/private); "
                "kept in the schedule file only");
        }
    }
    // Read here because the session's clock belongs to the main thread. Without timers it stays
    // unset, and Run returns before using it.
    if (batch.timers) batch.now = LocalClock::Get().Now();
    {
        std::lock_guard lock(mutex_);
        waiting_ = std::move(batch);  // a batch still waiting is older: this one holds all of it
    }
    wake_.notify_all();
}

void DesktopNotificationService::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return waiting_.has_value() || stopping_; });
        if (!waiting_) return;  // stopping, nothing left
        Batch batch = std::move(*waiting_);
        waiting_.reset();
        // Set before the lock is released: otherwise WaitIdle could find the slot empty and return
        // while this batch has yet to run.
        busy_ = true;
        // The batch runs unlocked, so a hand-over does not have to wait for file writes or
        // programs.
        lock.unlock();
        Run(batch);
        lock.lock();
        busy_ = false;
        ++batchesRun_;
        // WaitIdle sleeps on the same condition variable and is woken here.
        wake_.notify_all();
    }
}

// Uses nothing but the batch, so it needs no lock. A failed save does not keep the timers from
// being set.
void DesktopNotificationService::Run(const Batch& batch) {
    if (!batch.file.empty()) {
        // The reader's limit holds for the writer too: a schedule it would
        // refuse is not written (the last file stays).
        const std::string bytes = ReminderSchedule::Serialize(batch.schedule);
        const FileResult written =
            bytes.size() > ReminderSchedule::kMaxFileBytes
                ? FileResult{false, "the schedule is larger than " + std::to_string(ReminderSchedule::kMaxFileBytes) +
                                        " bytes"}
                : AtomicFile::Write(batch.file, bytes);
        // The schedule stays in memory; the next change writes it whole.
        if (!written) LogLater("Reminder schedule not saved: " + written.error, LogLevel::Error);
    }
    if (!batch.timers) return;
    std::vector<std::vector<std::string>> commands{StopCommand()};
    // Reminders already past stay in the file but get no timer. With three reminders, one of them
    // past, the list holds three commands: the stop and two starts.
    for (const Reminder& r : batch.schedule)
        if (r.utc > batch.now) commands.push_back(StartCommand(r, batch.now));
    int failed = 0;
    std::string first;
    // A failure does not end the loop, so the other reminders still get their timers. Just the
    // first one is described, as in "systemd-run exited with status 1 (1 of 3 commands failed)".
    for (const std::vector<std::string>& argv : commands) {
        const ChildProcess::Exit exit = ChildProcess::Run(argv);
        if (exit.ok) continue;
        if (failed++ == 0) first = exit.started ? argv[0] + " " + exit.detail : exit.detail;
    }
    if (failed > 0)
        LogLater("Reminders: " + first + " (" + std::to_string(failed) + " of " + std::to_string(commands.size()) +
                 " commands failed)");
}

void DesktopNotificationService::WaitIdle() {
    // Takes in changes the frame has not handed over yet. Without a worker the slot stays empty
    // and the wait ends at once.
    HandOver();
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return !waiting_ && !busy_; });
}

int DesktopNotificationService::batchesRun() {
    std::lock_guard lock(mutex_);
    return batchesRun_;
}

}  // namespace engine
