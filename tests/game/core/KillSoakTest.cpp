// Kill -9 soak of the game's real write paths: a child saves the game, the
// settings, the achievements and the reminder schedule in a loop, saying on
// a pipe when each write starts and when it finished; the parent kills it
// with SIGKILL at seeded random moments spread over whole write cycles and
// then loads every file as the game does at start. Not one kill may leave a
// damaged file, lose an acknowledged write or leave a temporary behind
// after the next start's clean-up.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DesktopNotificationService.h"
#include "engine/platform/LocalGameServices.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/Folders.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/SaveSystem.h"

using namespace Tolvane::Utils;
namespace fs = std::filesystem;

namespace {

constexpr const char* kCounterKey = "soakCounter";
constexpr const char* kAchievement = "soak_counter";
constexpr const char* kChannel = "soak_channel";
// The achievements' counter is kept as a percentage that only grows, in
// steps a double holds exactly.
constexpr double kPercentStep = 1.0 / 1024.0;

enum File : std::int32_t { kSave, kSettings, kAchievements, kSchedule, kFiles };
constexpr const char* kFileNames[kFiles] = {"save", "settings", "achievements", "schedule"};

// One record: which file, and the number it now holds (a write finished) or
// kStarting (a write of that number begins).
struct Ack {
    std::int32_t file;
    std::int32_t value;
    bool starting;
};

fs::path AchievementsFile() { return engine::Folders::Data() / engine::AchievementStore::kFileName; }
fs::path ScheduleFile() { return engine::Folders::State() / engine::ReminderSchedule::kFileName; }

// Each file counts on from the number it holds, one write at a time.
[[noreturn]] void RunWriter(int ackFd, const std::array<std::int32_t, kFiles>& next) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    auto say = [ackFd](File f, std::int32_t value, bool starting) {
        const Ack a{f, value, starting};
        if (::write(ackFd, &a, sizeof a) != sizeof a) _exit(3);
    };
    engine::SettingsStore& store = engine::SettingsStore::Get();
    store.Open(engine::Folders::Config());
    engine::LocalGameServices achievements(AchievementsFile());
    engine::DesktopNotificationService schedule({engine::DesktopNotificationService::Timers::Off, ScheduleFile()});
    schedule.RegisterChannel({kChannel, "Soak", "", 3});
    for (std::int32_t i = 0;; ++i) {
        const std::int32_t n = next[kSave] + i;
        say(kSave, n, true);
        SaveData d = DefaultSaveData(0);
        d.currentLevel = n;
        d.achievements.numberOfBounces = n;
        d.levelsCleared[PackName::PULSATING]["content/scenes/Pulsating" + std::to_string(n % 10) + ".json"] = true;
        if (SaveSystem::SaveGame(d)) say(kSave, n, false);

        const std::int32_t m = next[kSettings] + i;
        say(kSettings, m, true);
        store.SetInt(kCounterKey, m);
        if (store.Save()) say(kSettings, m, false);

        const std::int32_t a = next[kAchievements] + i;
        say(kAchievements, a, true);
        achievements.ReportProgress(kAchievement, a * kPercentStep, {});
        if (achievements.Flush()) say(kAchievements, a, false);

        // The schedule is written on the service's worker; WaitIdle returns
        // once it ran (a failure would be an error line, not seen here).
        const std::int32_t r = next[kSchedule] + i;
        say(kSchedule, r, true);
        schedule.CancelAllScheduledNotifications();
        engine::Notification note;
        note.title = "Soak";
        note.text = "reminder " + std::to_string(r);
        note.fireTime = {2030, 6, 1, 19, 30, 0, 0};
        schedule.SendNotification(note, kChannel, r);
        schedule.WaitIdle();
        say(kSchedule, r, false);
    }
}

// What each file holds, read as the game reads it at start (-1: no file).
std::array<std::int32_t, kFiles> LoadAll() {
    std::array<std::int32_t, kFiles> held{};
    held[kSave] = SaveSystem::LoadGame(-1).currentLevel;
    engine::SettingsStore& store = engine::SettingsStore::Get();
    store.Reset();
    store.Open(engine::Folders::Config());
    held[kSettings] = store.GetInt(kCounterKey, -1);
    store.Reset();
    const engine::AchievementStore::Progress progress = engine::AchievementStore::Load(AchievementsFile());
    const auto it = progress.find(kAchievement);
    held[kAchievements] = it == progress.end() ? -1 : static_cast<std::int32_t>(it->second / kPercentStep);
    engine::DesktopNotificationService schedule({engine::DesktopNotificationService::Timers::Off, ScheduleFile()});
    held[kSchedule] = schedule.schedule().size() == 1 ? schedule.schedule().front().id : -1;
    return held;
}

int CountLeftovers(const fs::path& dir, const char* fragment) {
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().filename().string().find(fragment) != std::string::npos;
    return n;
}

TEST(KillSoak, AThousandKillsDuringSavesLoseAndDamageNothing) {
    const fs::path root = fs::temp_directory_path() / ("zarnel-killsoak-" + std::to_string(::getpid()));
    fs::remove_all(root);
    engine::Folders::SetRoot(root);
    engine::Log::SetEcho(false);

    constexpr int kKills = 1000;
    std::mt19937 rng(20261231);    // seeded: a failure repeats
    std::array<int, 10> spread{};  // kills by tenth of a write cycle
    // Kills by the write under way (the last record a write's start), and
    // those between writes.
    std::array<int, kFiles + 1> during{};
    std::array<std::int32_t, kFiles> acked;
    acked.fill(-1);
    double cycleUs = 0;  // a full cycle (all four files), measured as we go
    std::int64_t cycles = 0, usTotal = 0;
    int kills = 0, damaged = 0, lost = 0, stale = 0;
    std::string firstFault;
    const auto start = std::chrono::steady_clock::now();
    for (; kills < kKills && std::chrono::steady_clock::now() - start < std::chrono::seconds(240); ++kills) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The first kill waits out a few cycles to measure one; the rest
        // fall anywhere in the first cycle and a quarter of their child (a
        // cycle writes four files: the soak costs what two files' two
        // cycles did).
        const double pause = cycleUs == 0 ? 40000.0 : std::uniform_real_distribution<double>(0, 1.25 * cycleUs)(rng);
        const auto born = std::chrono::steady_clock::now();
        std::array<std::int32_t, kFiles> next;
        for (int f = 0; f < kFiles; ++f) next[f] = acked[f] + 1;
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fds[0]);
            RunWriter(fds[1], next);
        }
        ASSERT_GT(pid, 0);
        ::close(fds[1]);
        ::usleep(static_cast<useconds_t>(pause));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        const auto lived =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - born);
        Ack a{}, last{-1, 0, false};
        std::int32_t done = 0;
        while (::read(fds[0], &a, sizeof a) == sizeof a) {
            if (!a.starting) acked[a.file] = a.value;
            done += !a.starting && a.file == kSchedule;
            last = a;
        }
        ::close(fds[0]);
        ++during[last.file >= 0 && last.starting ? last.file : kFiles];
        if (done > 0) {
            usTotal += lived.count();
            cycles += done;
            cycleUs = static_cast<double>(usTotal) / static_cast<double>(cycles);
        }
        if (cycleUs > 0) ++spread[static_cast<std::size_t>(std::fmod(pause, cycleUs) / cycleUs * 10) % 10];

        // The next start: clear temporaries, load every file.
        const fs::path folders[] = {engine::Folders::Data(), engine::Folders::Config(), engine::Folders::State()};
        for (const fs::path& dir : folders) engine::AtomicFile::RemoveStaleTemporaries(dir);
        const std::array<std::int32_t, kFiles> held = LoadAll();
        for (const fs::path& dir : folders) {
            damaged += CountLeftovers(dir, ".corrupt");
            stale += CountLeftovers(dir, ".tmp");
        }
        // Each file holds the last acknowledged write or the one after it
        // (written, not yet acknowledged).
        for (int f = 0; f < kFiles; ++f) {
            const bool ok = held[f] == acked[f] || held[f] == acked[f] + 1;
            if (ok && held[f] >= 0) acked[f] = held[f];
            if (ok) continue;
            ++lost;
            if (firstFault.empty())
                firstFault = "kill " + std::to_string(kills) + ": the " + kFileNames[f] + " file holds " +
                             std::to_string(held[f]) + ", acknowledged " + std::to_string(acked[f]);
        }
    }
    engine::Log::SetEcho(true);
    fs::remove_all(root);

    int writes = 0;  // over the whole soak (each file counts up from 0)
    for (int f = 0; f < kFiles; ++f) writes += acked[f] + 1;
    std::string shown, files;
    for (int n : spread) shown += " " + std::to_string(n);
    for (int f = 0; f < kFiles; ++f) files += std::string(" ") + kFileNames[f] + " " + std::to_string(during[f]);
    std::printf(
        "kill soak: %d kills in %.1f s, a write cycle %.0f us, kills by tenth of a cycle:%s; during the write of:%s, "
        "between writes %d; writes acknowledged %d\n",
        kills, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), cycleUs, shown.c_str(),
        files.c_str(), during[kFiles], writes);
    EXPECT_GE(kills, kKills) << "too few kills in the time allowed";
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(lost, 0) << firstFault;
    EXPECT_EQ(stale, 0);
    for (int f = 0; f < kFiles; ++f)
        EXPECT_GT(during[f], kills / 20) << "few kills struck the " << kFileNames[f] << " file's write";
    EXPECT_GT(writes, kills) << "the writers rarely finished a write: the kills proved little";
}

}  // namespace
